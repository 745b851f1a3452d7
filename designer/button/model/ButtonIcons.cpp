#include "button/model/ButtonIcons.h"

#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace ButtonIcons {

namespace {

struct BuiltIn {
    const char* name;
    const char* path;
    bool direction;
};

const BuiltIn kBuiltIns[] = {
    {"arrow-right", "M5 12h14M13 6l6 6-6 6", true},
    {"check", "M5 13l4 4L19 7", false},
    {"download", "M12 4v11M7 10l5 5 5-5M5 20h14", false},
    {"plus", "M12 5v14M5 12h14", false},
    {"search", "M10.5 4a6.5 6.5 0 1 0 0 13 6.5 6.5 0 1 0 0-13zM15.5 15.5L20 20", false},
    {"close", "M6 6l12 12M18 6L6 18", false},
};

const BuiltIn* Find(const QString& name) {
    for (const BuiltIn& b : kBuiltIns)
        if (name == QLatin1String(b.name)) return &b;
    return nullptr;
}

const QSet<QString>& Elements() {
    static const QSet<QString> set = {QStringLiteral("svg"),
                                      QStringLiteral("g"),
                                      QStringLiteral("path"),
                                      QStringLiteral("circle"),
                                      QStringLiteral("ellipse"),
                                      QStringLiteral("line"),
                                      QStringLiteral("polyline"),
                                      QStringLiteral("polygon"),
                                      QStringLiteral("rect"),
                                      QStringLiteral("defs"),
                                      QStringLiteral("use"),
                                      QStringLiteral("symbol"),
                                      QStringLiteral("clipPath"),
                                      QStringLiteral("mask"),
                                      QStringLiteral("linearGradient"),
                                      QStringLiteral("radialGradient"),
                                      QStringLiteral("stop")};
    return set;
}

const QSet<QString>& Attributes() {
    static const QSet<QString> set = {QStringLiteral("d"),
                                      QStringLiteral("cx"),
                                      QStringLiteral("cy"),
                                      QStringLiteral("r"),
                                      QStringLiteral("rx"),
                                      QStringLiteral("ry"),
                                      QStringLiteral("x"),
                                      QStringLiteral("y"),
                                      QStringLiteral("x1"),
                                      QStringLiteral("y1"),
                                      QStringLiteral("x2"),
                                      QStringLiteral("y2"),
                                      QStringLiteral("fx"),
                                      QStringLiteral("fy"),
                                      QStringLiteral("width"),
                                      QStringLiteral("height"),
                                      QStringLiteral("points"),
                                      QStringLiteral("transform"),
                                      QStringLiteral("fill"),
                                      QStringLiteral("stroke"),
                                      QStringLiteral("stroke-width"),
                                      QStringLiteral("stroke-linecap"),
                                      QStringLiteral("stroke-linejoin"),
                                      QStringLiteral("stroke-miterlimit"),
                                      QStringLiteral("stroke-dasharray"),
                                      QStringLiteral("fill-rule"),
                                      QStringLiteral("clip-rule"),
                                      QStringLiteral("opacity"),
                                      QStringLiteral("fill-opacity"),
                                      QStringLiteral("stroke-opacity"),
                                      QStringLiteral("viewBox"),
                                      QStringLiteral("id"),
                                      QStringLiteral("offset"),
                                      QStringLiteral("stop-color"),
                                      QStringLiteral("stop-opacity"),
                                      QStringLiteral("gradientUnits"),
                                      QStringLiteral("gradientTransform"),
                                      QStringLiteral("clip-path"),
                                      QStringLiteral("mask"),
                                      QStringLiteral("href"),
                                      QStringLiteral("preserveAspectRatio")};
    return set;
}

// Paint that stays: none, a reference inside the picture, else the label's
// colour.
bool Paint(const QString& name) {
    return name == QLatin1String("fill") || name == QLatin1String("stroke") || name == QLatin1String("stop-color");
}

bool LocalReference(const QString& value) {
    static const QRegularExpression local(QStringLiteral(R"(^\s*url\(\s*['"]?#[A-Za-z0-9_.:-]+['"]?\s*\)\s*$)"));
    return local.match(value).hasMatch();
}

bool IdLike(const QString& value) {
    static const QRegularExpression id(QStringLiteral(R"(^#[A-Za-z0-9_.:-]+$)"));
    return id.match(value).hasMatch();
}

// Numbers, commands, spaces and the few keywords geometry and paint use.
bool PlainValue(const QString& value) {
    static const QRegularExpression plain(QStringLiteral(R"(^[A-Za-z0-9 .,+\-#%()]*$)"));
    return value.size() < 8192 && plain.match(value).hasMatch() &&
           !value.contains(QLatin1String("url"), Qt::CaseInsensitive);
}

}  // namespace

QStringList BuiltInNames() {
    QStringList names;
    for (const BuiltIn& b : kBuiltIns) names << QLatin1String(b.name);
    return names;
}

QString BuiltInPath(const QString& name) {
    const BuiltIn* b = Find(name);
    return b ? QLatin1String(b->path) : QString();
}

bool BuiltInHasDirection(const QString& name) {
    const BuiltIn* b = Find(name);
    return b && b->direction;
}

Cleaned Clean(const QByteArray& input) {
    Cleaned result;
    if (input.size() > kMaxIconBytes) return result;
    QXmlStreamReader reader(input);
    // Entities are never read from outside; declared ones are dropped with
    // the DTD, so none can grow the picture.
    reader.setEntityExpansionLimit(0);
    QString out;
    QXmlStreamWriter writer(&out);
    int skipDepth = 0;  // inside an element that is dropped whole
    int depth = 0;
    bool root = false;
    bool drawn = false;
    const auto dropped = [&](const QString& name) {
        if (name == QLatin1String("script")) result.removed |= RemovedScript;
        else if (name == QLatin1String("style")) result.removed |= RemovedStyle;
        else result.removed |= RemovedForeign;
    };
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QString name = reader.name().toString();
            ++depth;
            if (skipDepth > 0) {
                ++skipDepth;
                continue;
            }
            if (depth == 1 && name != QLatin1String("svg")) return {};
            const bool svgNs = reader.namespaceUri().isEmpty() ||
                               reader.namespaceUri() == QLatin1String("http://www.w3.org/2000/svg");
            if (!svgNs || !Elements().contains(name) || (depth > 1 && name == QLatin1String("svg"))) {
                dropped(name);
                skipDepth = 1;
                continue;
            }
            writer.writeStartElement(name);
            if (depth == 1) {
                root = true;
                writer.writeDefaultNamespace(QStringLiteral("http://www.w3.org/2000/svg"));
            } else if (name != QLatin1String("defs") && name != QLatin1String("stop")) {
                drawn = true;
            }
            for (const QXmlStreamAttribute& a : reader.attributes()) {
                const QString attr = a.name().toString();
                const QString value = a.value().toString();
                const bool xlink = a.namespaceUri() == QLatin1String("http://www.w3.org/1999/xlink");
                if (attr.startsWith(QLatin1String("on"), Qt::CaseInsensitive)) {
                    result.removed |= RemovedEventAttribute;
                    continue;
                }
                if (attr == QLatin1String("style")) {
                    result.removed |= RemovedStyle;
                    continue;
                }
                if (attr == QLatin1String("href")) {
                    if ((!a.namespaceUri().isEmpty() && !xlink) || !IdLike(value)) {
                        result.removed |= RemovedExternal;
                        continue;
                    }
                    writer.writeAttribute(QStringLiteral("href"), value);
                    continue;
                }
                if (!a.namespaceUri().isEmpty() || !Attributes().contains(attr)) {
                    result.removed |= RemovedOther;
                    continue;
                }
                if (depth == 1 && attr != QLatin1String("viewBox") && attr != QLatin1String("fill") &&
                    attr != QLatin1String("stroke") && attr != QLatin1String("stroke-width") &&
                    !attr.startsWith(QLatin1String("stroke-")) && attr != QLatin1String("fill-rule"))
                    continue;  // the page sizes and places the icon
                if (value.contains(QLatin1String("url"), Qt::CaseInsensitive)) {
                    if (LocalReference(value) &&
                        (Paint(attr) || attr == QLatin1String("clip-path") || attr == QLatin1String("mask"))) {
                        writer.writeAttribute(attr, value.trimmed());
                    } else {
                        result.removed |= RemovedExternal;
                    }
                    continue;
                }
                if (!PlainValue(value)) {
                    result.removed |= RemovedOther;
                    continue;
                }
                if (Paint(attr) && value.trimmed() != QLatin1String("none") &&
                    value.trimmed() != QLatin1String("currentColor"))
                    writer.writeAttribute(attr, QStringLiteral("currentColor"));
                else writer.writeAttribute(attr, value);
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
            if (skipDepth > 0) {
                --skipDepth;
                continue;
            }
            writer.writeEndElement();
        } else if (token == QXmlStreamReader::Characters && skipDepth == 0 && !reader.isWhitespace()) {
            // Shapes hold no text; text in a kept element is dropped.
            result.removed |= RemovedOther;
        }
    }
    if (reader.hasError() || !root || !drawn) return {result.svg, result.removed};
    result.svg = out;
    return result;
}

QString InlineSvg(const QString& icon, const QString& iconSvg, const QString& cls) {
    const QString head = QStringLiteral("class=\"%1\" aria-hidden=\"true\" focusable=\"false\"").arg(cls);
    if (icon == QLatin1String("file")) {
        if (!iconSvg.startsWith(QLatin1String("<svg"))) return {};
        QString svg = iconSvg;
        svg.insert(4, QStringLiteral(" ") + head + QStringLiteral(" fill=\"currentColor\""));
        return svg;
    }
    const QString path = BuiltInPath(icon);
    if (path.isEmpty()) return {};
    return QStringLiteral(
               "<svg %1 viewBox=\"0 0 24 24\" fill=\"none\" stroke=\"currentColor\" stroke-width=\"2\" "
               "stroke-linecap=\"round\" stroke-linejoin=\"round\"><path d=\"%2\"/></svg>")
        .arg(head, path);
}

QString StandaloneSvg(const QString& icon, const QString& iconSvg, const QColor& colour) {
    QString svg = InlineSvg(icon, iconSvg, QStringLiteral("icon"));
    if (svg.isEmpty()) return {};
    // Its own document, so its ids meet no one else's; currentColor reads
    // the color property set on the root.
    QString head = QStringLiteral(" color=\"%1\"").arg(colour.name());
    if (!svg.left(svg.indexOf(u'>')).contains(QLatin1String(" xmlns=")))
        head.prepend(QStringLiteral(" xmlns=\"http://www.w3.org/2000/svg\""));
    svg.insert(4, head);
    return svg;
}

}  // namespace ButtonIcons
