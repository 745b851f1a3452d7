// The icon cleaner on any bytes an author's SVG file may hold: it may refuse,
// never crash; what it keeps is well-formed XML without script, event
// attributes or references outside the picture, and cleaning it again keeps
// it as it is.
#include "button/model/ButtonIcons.h"

#include <QRegularExpression>
#include <QXmlStreamReader>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz_icon: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const ButtonIcons::Cleaned clean = ButtonIcons::Clean(bytes);
    if (!clean.ok()) return 0;
    QXmlStreamReader reader(clean.svg);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement) continue;
        const QString name = reader.name().toString();
        Check(name != QLatin1String("script") && name != QLatin1String("foreignObject") &&
                  name != QLatin1String("style") && name != QLatin1String("a") && name != QLatin1String("image"),
              "an element that can run or load is kept");
        for (const QXmlStreamAttribute& a : reader.attributes()) {
            Check(!a.name().startsWith(QLatin1String("on"), Qt::CaseInsensitive), "an event attribute is kept");
            Check(a.name() != QLatin1String("style"), "a style attribute is kept");
            if (a.name() == QLatin1String("href")) Check(a.value().startsWith(u'#'), "an outside reference is kept");
            static const QRegularExpression url(QStringLiteral(R"(url\(\s*['"]?[^#'"\s])"),
                                                QRegularExpression::CaseInsensitiveOption);
            Check(!url.match(a.value().toString()).hasMatch(), "a url() outside the picture is kept");
        }
    }
    Check(!reader.hasError(), "the cleaned picture is not well-formed");
    Check(ButtonIcons::Clean(clean.svg.toUtf8()).svg == clean.svg, "cleaning twice changes the picture");
    return 0;
}
