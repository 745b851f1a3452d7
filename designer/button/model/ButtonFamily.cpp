#include "button/model/ButtonFamily.h"

#include "button/model/ButtonIcons.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSize>
#include <algorithm>
#include <cmath>

namespace ButtonFamily {

using ButtonOutput::ElementState;

QString SizeName(SizePreset size) {
    switch (size) {
    case SizePreset::Small: return QStringLiteral("small");
    case SizePreset::Medium: return QStringLiteral("medium");
    case SizePreset::Large: return QStringLiteral("large");
    case SizePreset::Custom: break;
    }
    return QStringLiteral("custom");
}

SizePreset SizeFromName(const QString& name) {
    for (SizePreset size : kSizes)
        if (name == SizeName(size)) return size;
    return SizePreset::Custom;
}

SizeMetrics Metrics(const ButtonStyle& s, SizePreset size) {
    switch (size) {
    case SizePreset::Small: return {14, 32, 64, 12};
    case SizePreset::Medium: return {16, 40, 88, 16};
    case SizePreset::Large: return {18, 48, 112, 20};
    case SizePreset::Custom: break;
    }
    return {s.fontSize, s.height, s.width, s.padding};
}

ButtonStyle Sized(const ButtonStyle& s, SizePreset size) {
    ButtonStyle sized = s;
    const SizeMetrics m = Metrics(s, size);
    sized.fontSize = m.fontSize;
    sized.height = m.height;
    sized.width = m.width;
    sized.padding = m.padding;
    sized.sizePreset = size;
    return sized;
}

QList<Member> Members() {
    QList<Member> members;
    for (SizePreset size : kSizes)
        for (ElementState state : {ElementState::Normal, ElementState::Disabled, ElementState::Loading})
            for (bool icon : {false, true}) members << Member{size, state, icon};
    return members;
}

QList<ButtonCheck> Checks(const ButtonStyle& s) {
    QList<ButtonCheck> all;
    for (SizePreset size : kSizes) {
        ButtonStyle sized = Sized(s, size);
        sized.dark = true;
        const QString name = SizeName(size);
        for (ButtonCheck check : ButtonChecks::Run(sized)) {
            check.state = name + u' ' + (check.state.isEmpty() ? QStringLiteral("every state") : check.state);
            check.fix.reset();
            all << check;
        }
        // Disabled controls need no contrast (WCAG 1.4.3): said, not judged.
        ButtonCheck disabled;
        disabled.state = name + QStringLiteral(" disabled");
        disabled.what = QStringLiteral("text on fill");
        disabled.value = QStringLiteral("exempt");
        disabled.measured = QStringLiteral("exempt (a disabled control)");
        all << disabled;
    }
    return all;
}

namespace {

QString MemberCode(const ButtonStyle& s, const Member& m) {
    const IconPlace place = !m.icon ? IconPlace::None : s.icon.isEmpty() ? IconPlace::Before : s.iconPlace;
    // An icon alone without a name would be a nameless button: the family
    // shows it beside its label instead.
    const IconPlace shown = place == IconPlace::Only && s.altText.trimmed().isEmpty() ? IconPlace::Before : place;
    return ButtonOutput::HtmlElementCode(s, m.state, m.size, shown).trimmed();
}

QString Section(const ButtonStyle& s, const QString& scheme) {
    QString out = QStringLiteral("<section class=\"tf-%1\" aria-labelledby=\"tf-%1-h\">\n<h2 id=\"tf-%1-h\">%2</h2>\n")
                      .arg(scheme, scheme == QLatin1String("light") ? QStringLiteral("Light") : QStringLiteral("Dark"));
    out += QStringLiteral(
        "<table>\n<thead><tr><th scope=\"col\">Size</th><th scope=\"col\">Normal</th>"
        "<th scope=\"col\">Disabled</th><th scope=\"col\">Loading</th></tr></thead>\n<tbody>\n");
    const QList<Member> members = Members();
    for (SizePreset size : kSizes) {
        for (bool icon : {false, true}) {
            out += QStringLiteral("<tr><th scope=\"row\">%1%2</th>")
                       .arg(SizeName(size), icon ? QStringLiteral(", icon") : QString());
            for (ElementState state : {ElementState::Normal, ElementState::Disabled, ElementState::Loading})
                out += QStringLiteral("<td>%1</td>").arg(MemberCode(s, Member{size, state, icon}));
            out += QStringLiteral("</tr>\n");
        }
    }
    return out + QStringLiteral("</tbody>\n</table>\n</section>\n");
}

}  // namespace

QString Page(const ButtonStyle& s, const QString& styleCode, const QString& ownerMark) {
    const QString title = ButtonOutput::XmlEscape(s.title.isEmpty() ? QStringLiteral("Button") : s.title);
    QString page = QStringLiteral(
                       "<!DOCTYPE html>\n<!-- %1 -->\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                       "<title>%2: the button family</title>\n<style>\n"
                       "body { margin: 0; font: 1rem/1.5 system-ui, sans-serif; }\n"
                       "main { display: flex; flex-wrap: wrap; }\n"
                       "section { flex: 1 1 30rem; padding: 1rem 1.5rem; }\n"
                       ".tf-light { color-scheme: light; background: #ffffff; color: #222222; }\n"
                       ".tf-dark { color-scheme: dark; background: #121212; color: #e0e0e0; }\n"
                       "h1 { margin: 1rem 1.5rem 0.5rem; font-size: 1.25rem; }\n"
                       "h2 { margin: 0 0 0.5rem; font-size: 1.1rem; }\n"
                       "table { width: 100%; border-collapse: collapse; }\n"
                       "th { text-align: start; font-weight: normal; padding-inline-end: 1rem; white-space: nowrap; }\n"
                       "td { width: 30%; padding: 0.5rem 1rem 0.5rem 0; }\n"
                       "</style>\n")
                       .arg(ownerMark, title);
    page += styleCode;
    page += QStringLiteral("</head>\n<body>\n<h1>%1: the button family</h1>\n<main>\n").arg(title);
    page += Section(s, QStringLiteral("light"));
    page += Section(s, QStringLiteral("dark"));
    page += QStringLiteral("</main>\n</body>\n</html>\n");
    return page;
}

qsizetype GzipSize(const QByteArray& bytes) {
    // qCompress gives a 4-byte length, zlib's 2-byte header, the deflate
    // stream and a 4-byte checksum; gzip wraps the same stream in 18 bytes.
    return qCompress(bytes, 9).size() - 10 + 18;
}

namespace {

QJsonObject Color(const QColor& c) {
    const QColor rgb = c.toRgb();
    const auto channel = [](int v) { return std::round(v / 255.0 * 10000.0) / 10000.0; };
    return QJsonObject{{QStringLiteral("$value"),
                        QJsonObject{{QStringLiteral("colorSpace"), QStringLiteral("srgb")},
                                    {QStringLiteral("components"),
                                     QJsonArray{channel(rgb.red()), channel(rgb.green()), channel(rgb.blue())}},
                                    {QStringLiteral("hex"), rgb.name(QColor::HexRgb)}}}};
}

QJsonObject Dimension(double value, const QString& unit, const QString& description = {}) {
    QJsonObject token{
        {QStringLiteral("$value"), QJsonObject{{QStringLiteral("value"), value}, {QStringLiteral("unit"), unit}}}};
    if (!description.isEmpty()) token.insert(QStringLiteral("$description"), description);
    return token;
}

double RemOf(int pixels) {
    return std::round(pixels / 16.0 * 10000.0) / 10000.0;
}

QJsonObject Looks(const std::array<StateLook, 3>& states, const QColor& border, bool gradient) {
    QJsonObject group{{QStringLiteral("$type"), QStringLiteral("color")}};
    const char* const names[3] = {"normal", "hover", "pressed"};
    for (int i = 0; i < 3; ++i) {
        QJsonObject state{{QStringLiteral("text"), Color(states[i].text)},
                          {QStringLiteral("fill"), Color(states[i].fill)}};
        if (gradient) state.insert(QStringLiteral("fill-2"), Color(states[i].fill2));
        group.insert(QLatin1String(names[i]), state);
    }
    group.insert(QStringLiteral("border"), Color(border));
    return group;
}

}  // namespace

QByteArray Tokens(const ButtonStyle& s, const QString& ownerMark) {
    const bool gradient = s.fill == FillKind::Gradient;
    const auto tones = ButtonColors::FocusTones(s);
    const ButtonColors::DarkColors dark = ButtonColors::DarkLook(s);
    QJsonObject color = Looks(s.states, s.borderColor, gradient);
    color.insert(QStringLiteral("dark"), Looks(dark.states, dark.border, gradient));
    color.insert(QStringLiteral("focus"), Color(tones[0]));
    color.insert(QStringLiteral("focus-inner"), Color(tones[1]));

    QJsonObject size{{QStringLiteral("$type"), QStringLiteral("dimension")}};
    for (SizePreset preset : kSizes) {
        const SizeMetrics m = Metrics(s, preset);
        size.insert(SizeName(preset),
                    QJsonObject{{QStringLiteral("font-size"), Dimension(RemOf(m.fontSize), QStringLiteral("rem"))},
                                {QStringLiteral("min-height"), Dimension(RemOf(m.height), QStringLiteral("rem"))},
                                {QStringLiteral("min-width"), Dimension(RemOf(m.width), QStringLiteral("rem"))},
                                {QStringLiteral("padding-inline"),
                                 Dimension(RemOf(m.padding), QStringLiteral("rem"))}});
    }
    const double radius = s.shape == ButtonShape::Rounded ? RemOf(s.cornerRadius) : 999;
    QJsonObject shape{{QStringLiteral("$type"), QStringLiteral("dimension")},
                      {QStringLiteral("radius"), Dimension(radius, QStringLiteral("rem"))},
                      {QStringLiteral("border-width"), Dimension(s.borderWidth, QStringLiteral("px"))}};
    QJsonObject font{{QStringLiteral("family"),
                      QJsonObject{{QStringLiteral("$type"), QStringLiteral("fontFamily")},
                                  {QStringLiteral("$value"), QJsonArray{s.fontFamily, QStringLiteral("sans-serif")}}}},
                     {QStringLiteral("weight"), QJsonObject{{QStringLiteral("$type"), QStringLiteral("fontWeight")},
                                                            {QStringLiteral("$value"), s.bold ? 700 : 400}}}};
    QJsonObject ring{{QStringLiteral("$type"), QStringLiteral("dimension")},
                     {QStringLiteral("width"), Dimension(3, QStringLiteral("px"), QStringLiteral("outer ring"))},
                     {QStringLiteral("inner-width"), Dimension(2, QStringLiteral("px"), QStringLiteral("inner ring"))},
                     {QStringLiteral("offset"), Dimension(2, QStringLiteral("px"))}};

    // The pairs the checks judged, light and dark, with their ratios.
    QJsonArray pairs;
    const char* const names[3] = {"normal", "hover", "pressed"};
    const auto pair = [&](const QString& scheme, int i, const StateLook& look) {
        const double ratio = std::min(ButtonColors::ContrastRatio(look.text, look.fill),
                                      gradient ? ButtonColors::ContrastRatio(look.text, look.fill2) : 21.0);
        const double required = ButtonChecks::RequiredTextContrast(s);
        const QString base = QStringLiteral("{tf.color.%1%2.")
                                 .arg(scheme == QLatin1String("dark") ? QStringLiteral("dark.") : QString(),
                                      QLatin1String(names[i]));
        pairs.append(QJsonObject{{QStringLiteral("scheme"), scheme},
                                 {QStringLiteral("state"), QLatin1String(names[i])},
                                 {QStringLiteral("foreground"), base + QStringLiteral("text}")},
                                 {QStringLiteral("background"), base + QStringLiteral("fill}")},
                                 {QStringLiteral("ratio"), ButtonChecks::Ratio(ratio, required).chopped(2).toDouble()},
                                 {QStringLiteral("required"), required},
                                 {QStringLiteral("pass"), ratio >= required}});
    };
    for (int i = 0; i < 3; ++i) pair(QStringLiteral("light"), i, s.states[i]);
    for (int i = 0; i < 3; ++i) pair(QStringLiteral("dark"), i, dark.states[i]);

    QJsonObject group{{QStringLiteral("$description"),
                       QStringLiteral("The button %1: colours, sizes, shape, font and focus ring")
                           .arg(s.title.isEmpty() ? QStringLiteral("Button") : s.title)},
                      {QStringLiteral("color"), color},
                      {QStringLiteral("size"), size},
                      {QStringLiteral("shape"), shape},
                      {QStringLiteral("font"), font},
                      {QStringLiteral("ring"), ring},
                      {QStringLiteral("$extensions"),
                       QJsonObject{{QStringLiteral("com.tavishfennic.contrast"), pairs}}}};
    // The mark that tells a later publish this file is the work's own.
    const QJsonObject root{{QStringLiteral("$description"), QStringLiteral("/* %1 */").arg(ownerMark)},
                           {QStringLiteral("tf"), group}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

QString Report(const ButtonStyle& s, const QString& ownerMark) {
    const QString name = s.title.isEmpty() ? QStringLiteral("Button") : s.title;
    QString md = QStringLiteral("<!-- %1 -->\n# Accessibility report: %2\n\n").arg(ownerMark, name);
    md += QStringLiteral(
        "WCAG 2.2 AA for every size, in the normal, hover, focus, pressed, disabled and loading states, "
        "on a light page (#ffffff), a dark page (#121212) and in forced colours.\n\n");
    const QList<ButtonCheck> checks = Checks(s);
    qsizetype failing = 0;
    for (const ButtonCheck& c : checks) failing += c.level == ButtonCheck::Level::Fail;
    md += failing == 0 ? QStringLiteral("**All %1 checks pass.**\n\n").arg(checks.size())
                       : QStringLiteral("**%1 of %2 checks fail.**\n\n").arg(failing).arg(checks.size());
    md += QStringLiteral(
        "| Size | State | Page | Check | Measured | Needs | Result |\n|---|---|---|---|---|---|---|\n");
    for (const ButtonCheck& c : checks) {
        const qsizetype space = c.state.indexOf(u' ');
        const QString result = c.level == ButtonCheck::Level::Fail     ? QStringLiteral("fails")
                               : c.level == ButtonCheck::Level::Advice ? QStringLiteral("advice")
                               : c.value == QLatin1String("exempt")    ? QStringLiteral("exempt")
                                                                       : QStringLiteral("passes");
        QString value = c.value;
        value.replace(u'|', QStringLiteral("\\|"));
        md += QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 | %7 |\n")
                  .arg(c.state.left(space), c.state.mid(space + 1), c.page.isEmpty() ? QStringLiteral("any") : c.page,
                       c.what, value, c.required.isEmpty() ? QStringLiteral("–") : c.required, result);
    }
    md += QStringLiteral(
        "\n## Loading\n\nA loading button keeps its label, its colours and the focus: the spinner turns in the "
        "text colour (still under reduced motion) and `aria-busy=\"true\"` tells assistive technology.\n\n"
        "## Forced colours\n\nThe system's colours replace the button's: ButtonText on ButtonFace with a "
        "ButtonText border, a Highlight focus outline and GrayText when disabled, so contrast is the "
        "system's.\n");
    return md;
}

}  // namespace ButtonFamily
