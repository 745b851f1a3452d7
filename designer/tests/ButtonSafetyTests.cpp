// What the button server writes: support files that never overwrite another
// work's or the author's, classes that keep two buttons apart, no script, and
// every shipped look readable and visibly focused in every state.

#include "button/editor/ButtonEditor.h"
#include "button/editor/FennicButtonServer.h"
#include "button/model/ButtonStyle.h"
#include "button/model/Checks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QRegularExpression>
#include <QCoreApplication>
#include <QScrollArea>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

QString ReadText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QList<ButtonStyle> ShippedTemplates() {
    QList<ButtonStyle> out;
    const QDir folder(QStringLiteral(FENNIC_SOURCE_RESOURCES "/PageletServer"));
    for (const QString& name : folder.entryList({"*.pgt"}, QDir::Files)) {
        auto style = Pgt::ReadFile(folder.filePath(name));
        EXPECT_TRUE(style.has_value()) << name.toStdString();
        if (style) out << *style;
    }
    EXPECT_EQ(out.size(), 5);
    return out;
}

// Two works whose names differ only in case shared one .svg: saving one
// overwrote the other's picture, and saving it in an HTML form deleted it.
TEST(SupportFileSafety, NamesThatDifferInCaseKeepTheirOwnFiles) {
    QTemporaryDir dir;
    CFennicButtonServer upper, lower;
    ButtonStyle a = upper.Style();
    a.form = OutputForm::Svg;
    a.label = "Upper";
    upper.SetStyle(a);
    ButtonStyle b = lower.Style();
    b.form = OutputForm::Svg;
    b.label = "Lower";
    lower.SetStyle(b);
    ASSERT_TRUE(upper.Save(dir.filePath("SignupCTA_PageletServer.FennicButton.pgt")));
    ASSERT_TRUE(lower.Save(dir.filePath("signupcta_PageletServer.FennicButton.pgt")));
    const QString upperFile = upper.GetSupportFilePath(0) + upper.GetSupportFileName(0);
    const QString lowerFile = lower.GetSupportFilePath(0) + lower.GetSupportFileName(0);
    EXPECT_NE(upper.GetSupportFileName(0).toLower(), lower.GetSupportFileName(0).toLower());
    EXPECT_TRUE(ReadText(upperFile).contains(">Upper</text>"));
    EXPECT_TRUE(ReadText(lowerFile).contains(">Lower</text>"));

    b.form = OutputForm::Link;
    lower.SetStyle(b);
    ASSERT_TRUE(lower.Save(dir.filePath("signupcta_PageletServer.FennicButton.pgt")));
    EXPECT_TRUE(ReadText(upperFile).contains(">Upper</text>"));
    EXPECT_FALSE(QFile::exists(lowerFile));
}

// A picture of the author's that happens to bear the short name is never
// replaced or removed: the work's picture takes another name.
TEST(SupportFileSafety, AnAuthorsFileIsNeverOverwritten) {
    QTemporaryDir dir;
    QFile own(dir.filePath("logo.svg"));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.write("<svg xmlns=\"http://www.w3.org/2000/svg\"><!-- the author's logo --></svg>");
    own.close();
    CFennicButtonServer server;
    ButtonStyle s = server.Style();
    s.form = OutputForm::Svg;
    server.SetStyle(s);
    const QString pgt = dir.filePath("logo_PageletServer.FennicButton.pgt");
    ASSERT_TRUE(server.Save(pgt));
    EXPECT_TRUE(ReadText(dir.filePath("logo.svg")).contains("the author's logo"));
    ASSERT_EQ(server.GetSupportFileCount(), 1);
    EXPECT_NE(server.GetSupportFileName(0), "logo.svg");
    // The name sticks to the work: the next save and a reopened work use it.
    const QString name = server.GetSupportFileName(0);
    ASSERT_TRUE(server.Save(pgt));
    EXPECT_EQ(server.GetSupportFileName(0), name);
    CFennicButtonServer reopened;
    ASSERT_TRUE(reopened.Load(pgt));
    EXPECT_EQ(reopened.GetSupportFileName(0), name);
    s.form = OutputForm::Link;
    server.SetStyle(s);
    ASSERT_TRUE(server.Save(pgt));
    EXPECT_TRUE(ReadText(dir.filePath("logo.svg")).contains("the author's logo"));
    EXPECT_FALSE(QFile::exists(dir.filePath(name)));
}

// Both buttons got the class of their name, so the second's rules restyled
// the first.
TEST(ButtonClasses, UniquePerStyleSharedByTheSameStyle) {
    ButtonStyle a;
    a.title = "Signup";
    ButtonStyle b = a;
    b.states[0].fill = QColor("#222222");
    EXPECT_NE(ButtonOutput::HtmlClass(a), ButtonOutput::HtmlClass(b));
    EXPECT_TRUE(ButtonOutput::HtmlClass(a).startsWith("fb-signup-"));
    ButtonStyle again = a;
    again.description = "the same look, described";
    EXPECT_EQ(ButtonOutput::HtmlClass(a), ButtonOutput::HtmlClass(again));
    // Every selector of one button's CSS names its own class only.
    const QString css = ButtonOutput::HtmlCss(a);
    const QRegularExpression selector(R"(\.(fb-[a-z0-9-]+))");
    for (auto it = selector.globalMatch(css); it.hasNext();)
        EXPECT_EQ(it.next().captured(1), ButtonOutput::HtmlClass(a));
}

// A navigating <button> used onclick, which a strict Content-Security-Policy
// blocks. The link form is a link; the <button> form is a real <button> of
// its type (it gave an <a> whenever there was an address, so no page could
// get a <button type="submit">); neither needs any script.
TEST(ButtonElements, NoScriptAndKeyboardOperable) {
    ButtonStyle s;
    s.title = "Go";
    s.link = "https://example.org/a?b=1&c='2'";
    s.target = "_blank";
    const struct {
        OutputForm form;
        bool address;
        const char* type;
        const char* start;
    } cases[] = {
        {OutputForm::Link, true, "submit", "<a "},
        {OutputForm::Link, false, "submit", "<button type=\"button\" class="},
        {OutputForm::Button, true, "button", "<button type=\"button\" name="},
        {OutputForm::Button, false, "submit",
         "<button type=\"submit\" name=\"go&amp;\" value=\"&quot;1&quot;\" class="},
        {OutputForm::Button, false, "reset", "<button type=\"reset\" name="},
        {OutputForm::Button, false, "other", "<button type=\"button\" name="},
    };
    for (const auto& c : cases) {
        ButtonStyle b = s;
        b.form = c.form;
        if (!c.address) b.link.clear();
        b.buttonType = c.type;
        b.buttonName = "go&";
        b.buttonValue = "\"1\"";
        const QString html = ButtonOutput::HtmlElementCode(b);
        EXPECT_TRUE(html.startsWith(c.start)) << html.toStdString();
        EXPECT_FALSE(html.contains("onclick")) << html.toStdString();
        EXPECT_FALSE(html.contains("role=")) << html.toStdString();
        EXPECT_EQ(html.contains("rel=\"noopener\""), html.startsWith("<a ")) << html.toStdString();
        EXPECT_EQ(html.contains("name="), c.form == OutputForm::Button) << html.toStdString();
        // The type, name and value are not the look: the class stays.
        ButtonStyle plain = b;
        plain.buttonType = "button";
        plain.buttonName.clear();
        plain.buttonValue.clear();
        EXPECT_EQ(ButtonOutput::HtmlClass(b), ButtonOutput::HtmlClass(plain));
    }
}

// In the SVG form a button without an address was an <a role="button"
// tabindex="0"> inside the picture: the Tab key stopped on it and Enter or
// Space did nothing. It is a picture now, the checks fail it and offer the
// HTML <button>, and the editor says why.
TEST(ButtonElements, SvgWithoutAnAddressIsAPictureNotADeadButton) {
    ButtonStyle s;
    s.title = "Nowhere";
    s.form = OutputForm::Svg;
    s.tooltip = "Says more";
    const QString svg = ButtonOutput::InteractiveSvg(s);
    EXPECT_FALSE(svg.contains("tabindex")) << svg.toStdString();
    EXPECT_FALSE(svg.contains("role=\"button\"")) << svg.toStdString();
    EXPECT_FALSE(svg.contains("<a ")) << svg.toStdString();
    EXPECT_FALSE(svg.contains("cursor: pointer")) << svg.toStdString();
    EXPECT_TRUE(svg.contains("role=\"img\"")) << svg.toStdString();
    // Forced colours still draw it.
    EXPECT_TRUE(svg.contains("@media (forced-colors: active)"));
    const QString code = ButtonOutput::CursorCode(s, "nowhere.svg");
    EXPECT_TRUE(code.contains("role=\"img\" tabindex=\"-1\"")) << code.toStdString();
    EXPECT_FALSE(code.contains("<a ")) << code.toStdString();

    const auto keyboard = [](const ButtonStyle& style) {
        for (const ButtonCheck& c : ButtonChecks::Run(style)) {
            if (c.what == "keyboard") return c;
        }
        ADD_FAILURE() << "no keyboard check";
        return ButtonCheck{};
    };
    const ButtonCheck failing = keyboard(s);
    EXPECT_EQ(failing.level, ButtonCheck::Level::Fail);
    ASSERT_TRUE(failing.fix.has_value());
    EXPECT_EQ(failing.fix->form, OutputForm::Button);
    EXPECT_EQ(keyboard(*failing.fix).level, ButtonCheck::Level::Pass);
    // Either HTML form without an address is a real <button>; any form with
    // one is a link.
    for (OutputForm form : {OutputForm::Link, OutputForm::Button}) {
        ButtonStyle html = s;
        html.form = form;
        EXPECT_EQ(keyboard(html).level, ButtonCheck::Level::Pass);
    }
    ButtonStyle linked = s;
    linked.link = "https://example.org/";
    EXPECT_EQ(keyboard(linked).level, ButtonCheck::Level::Pass);
    EXPECT_TRUE(ButtonOutput::InteractiveSvg(linked).contains("<a class=\"fb\" href="));

    QWidget host;
    CFennicButtonServer server;
    server.SetStyle(s);
    auto* editor = qobject_cast<CButtonEditor*>(server.CreateEditor(&host));
    ASSERT_NE(editor, nullptr);
    auto* note = host.findChild<QLabel*>("formNote");
    ASSERT_NE(note, nullptr);
    EXPECT_FALSE(note->isHidden());
    EXPECT_TRUE(note->text().contains("only a picture")) << note->text().toStdString();
    // The offered fix is one click away.
    for (int i = 0; i < editor->Checks().size(); ++i) {
        if (editor->Checks()[i].what == "keyboard") editor->ApplyFix(i);
    }
    EXPECT_EQ(server.Style().form, OutputForm::Button);
    EXPECT_FALSE(note->text().contains("only a picture")) << note->text().toStdString();
}

// On a gradient whose ends want opposite text colours the offered text
// colour failed again (2.72, 1.60, 1.56, ...:1) however often it was taken.
TEST(ContrastFix, OfferedOnlyWhenItPassesAndSettlesAtOnce) {
    const struct {
        const char* text;
        const char* fill;
        const char* fill2;    // empty: solid
        const char* fixKind;  // what the fix changes: "text", "fill", none ("")
    } cases[] = {
        {"#888888", "#777777", "", "text"},        {"#ffffff", "#9fc3ff", "#1d4e89", "fill (top)"},
        {"#808080", "#f0f0f0", "#202020", "fill"}, {"#ffffff", "#ffffff", "#0000ff", "fill (top)"},
        {"#777777", "#ffffff", "#000000", "text"},  // #767676 reads on both ends
        {"#ff0000", "#ff0000", "#00ff00", "text"},
    };
    for (const auto& c : cases) {
        ButtonStyle s;
        s.fill = *c.fill2 ? FillKind::Gradient : FillKind::Solid;
        s.states[1] = {QColor(c.text), QColor(c.fill), QColor(*c.fill2 ? c.fill2 : c.fill)};
        const QList<ButtonCheck> checks = ButtonChecks::Run(s);
        const ButtonCheck& hover = checks[1];
        ASSERT_EQ(hover.state, "hover");
        ASSERT_EQ(hover.level, ButtonCheck::Level::Fail) << c.text << " on " << c.fill;
        ASSERT_TRUE(hover.fix.has_value()) << c.text << " on " << c.fill;
        EXPECT_TRUE(hover.fixText.contains(c.fixKind))
            << c.text << " on " << c.fill << ": " << hover.fixText.toStdString();
        // Taken once, it passes; nothing else starts failing.
        const QList<ButtonCheck> after = ButtonChecks::Run(*hover.fix);
        EXPECT_EQ(after[1].level, ButtonCheck::Level::Pass) << c.text << " on " << c.fill;
        for (int i = 0; i < after.size(); ++i) {
            if (checks[i].level != ButtonCheck::Level::Fail) {
                EXPECT_NE(after[i].level, ButtonCheck::Level::Fail) << after[i].Text().toStdString();
            }
        }
    }
    // Over a grid of looks, every fix offered for any check passes it.
    int offered = 0;
    for (int t = 0; t < 256; t += 51) {
        for (int f = 0; f < 256; f += 51) {
            for (int g = 0; g < 256; g += 85) {
                ButtonStyle s;
                s.fill = FillKind::Gradient;
                s.states[0] = {QColor(t, t, 255 - t), QColor(f, 255 - f, f), QColor(g, g, g)};
                s.focusColor = QColor(f, f, t);
                const QList<ButtonCheck> checks = ButtonChecks::Run(s);
                for (int i = 0; i < checks.size(); ++i) {
                    if (!checks[i].fix) continue;
                    ++offered;
                    EXPECT_NE(ButtonChecks::Run(*checks[i].fix)[i].level, ButtonCheck::Level::Fail)
                        << checks[i].Text().toStdString() << ": " << checks[i].fixText.toStdString();
                }
            }
        }
    }
    EXPECT_GT(offered, 50);
}

// A site's "a:link, a:visited" or ".content a" rule (one class and an
// element) beat the button's single class: labels fell to 1.05:1, underlined.
TEST(HtmlForm, SelectorsOutweighASitesLinkRules) {
    ButtonStyle s;
    s.title = "Go";
    const QString css = ButtonOutput::HtmlCss(s);
    const QString cls = ButtonOutput::HtmlClass(s);
    // Ids, classes and pseudo-classes, elements: as browsers weigh them.
    const auto weight = [](QString selector) {
        selector.remove(QRegularExpression(R"(::[a-z-]+)"));
        const int classes = static_cast<int>(selector.count(QRegularExpression(R"([.:\[])")));
        const int elements = static_cast<int>(selector.count(QRegularExpression(R"((^|[\s>+~])[a-z])")));
        return std::array<int, 3>{static_cast<int>(selector.count(u'#')), classes, elements};
    };
    EXPECT_EQ(weight(".content a:hover"), (std::array<int, 3>{0, 2, 1}));
    const std::array<int, 3> strongest{0, 2, 1};  // .content a:link, .post-body a:hover
    int rules = 0;
    const QRegularExpression selectorRe(R"(([^{}@;]+)\{)");
    for (auto it = selectorRe.globalMatch(css); it.hasNext();) {
        const QString selector = it.next().captured(1).trimmed();
        if (!selector.contains(cls)) continue;
        ++rules;
        EXPECT_GT(weight(selector), strongest) << selector.toStdString();
    }
    EXPECT_GE(rules, 7);
    // Every state rule sets the decoration a theme gives links.
    for (const char* state : {":hover {", ":focus-visible {", ":active {"}) {
        const qsizetype at = css.indexOf(ButtonOutput::HtmlSelector(s) + QLatin1String(state));
        ASSERT_GE(at, 0) << state;
        EXPECT_TRUE(css.mid(at, css.indexOf(u'}', at) - at).contains("text-decoration: none;")) << state;
    }
    // The SVG form's <object> rule as well, and it fits its container.
    s.form = OutputForm::Svg;
    const QString object = ButtonOutput::StyleCode(s);
    EXPECT_TRUE(object.contains("object" + ButtonOutput::HtmlSelector(s) + " {")) << object.toStdString();
    EXPECT_TRUE(object.contains("max-width: 100%;"));
}

// Where a Content-Security-Policy refused the picture's own style, its
// focus rings had no fill of their own: a black box, its ring always on.
TEST(SvgForm, RingsHideByTheirOwnAttributes) {
    ButtonStyle s;
    s.form = OutputForm::Svg;
    s.link = "https://example.org/";
    for (ButtonShape shape : {ButtonShape::Rounded, ButtonShape::Ellipse}) {
        s.shape = shape;
        const QString svg = ButtonOutput::InteractiveSvg(s);
        const QRegularExpression ring(R"(<(rect|ellipse) class="fb-ring[^"]*"[^>]*>)");
        int rings = 0;
        for (auto it = ring.globalMatch(svg); it.hasNext();) {
            const QString element = it.next().captured(0);
            ++rings;
            EXPECT_TRUE(element.contains("fill=\"none\"")) << element.toStdString();
            EXPECT_TRUE(element.contains("visibility=\"hidden\"")) << element.toStdString();
        }
        EXPECT_EQ(rings, 2);
        EXPECT_TRUE(svg.contains(".fb:focus-visible .fb-ring { visibility: visible; }"));
        EXPECT_TRUE(svg.contains(QRegularExpression(R"(class="fb-face"[^>]* fill=")")));
    }
}

// Four of the five templates and the blank default failed text contrast in
// at least one look; then they passed by 0.1 to 0.2, so a tint failed them.
// They keep a margin over 4.5:1.
TEST(ShippedLooks, EveryStateReadsAtAA) {
    QList<ButtonStyle> looks = ShippedTemplates();
    looks << ButtonStyle{};
    for (const ButtonStyle& s : looks) {
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(ButtonColors::StateContrast(s, static_cast<ButtonState>(i)), 4.8)
                << s.title.toStdString() << " state " << i;
        }
    }
}

// The focus ring was the button's normal fill (Sunset on white 1.78:1): the
// ring's two tones must include one at 3:1 on a light and one on a dark page.
TEST(ShippedLooks, FocusRingShowsOnLightAndDarkPages) {
    QList<ButtonStyle> looks = ShippedTemplates();
    looks << ButtonStyle{};
    const QRegularExpression ring(R"(--fb-focus(?:-inner)?: var\(--tf-[a-z0-9-]+, (#[0-9a-f]{6})\);)");
    for (const ButtonStyle& s : looks) {
        QList<QColor> tones;
        const QString css = ButtonOutput::HtmlCss(s);
        for (auto it = ring.globalMatch(css); it.hasNext();) tones << QColor(it.next().captured(1));
        ASSERT_FALSE(tones.isEmpty()) << s.title.toStdString();
        for (const QColor page : {QColor("#ffffff"), QColor("#121212")}) {
            double best = 0;
            for (const QColor& tone : tones) best = std::max(best, ButtonColors::ContrastRatio(tone, page));
            EXPECT_GE(best, 3.0) << s.title.toStdString() << " on " << page.name().toStdString();
        }
    }
}

// "From one colour" made a hover look of 3.98:1 and kept the old blue border
// on a violet button.
TEST(ShippedLooks, OneColourMakesPassingLooksAndItsOwnBorder) {
    QWidget host;
    CFennicButtonServer server;
    auto* editor = qobject_cast<CButtonEditor*>(server.CreateEditor(&host));
    ASSERT_NE(editor, nullptr);
    for (const QColor base : {QColor("#8a2be2"), QColor("#3cb371"), QColor("#ffb347"), QColor("#777777")}) {
        editor->ChooseBaseColor(base);
        const ButtonStyle& s = server.Style();
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(ButtonColors::StateContrast(s, static_cast<ButtonState>(i)), 4.5)
                << base.name().toStdString() << " state " << i;
        }
        EXPECT_NE(s.borderColor, QColor(0x1d, 0x4e, 0x89)) << base.name().toStdString();
    }
}

// The SVG form: the page's colour scheme, the visitor's text size, forced
// colours and reduced motion; focus drawn as a solid ring of its own, not
// the hover look with a 1 px dashed line.
TEST(SvgForm, FollowsThePageAndTheVisitor) {
    ButtonStyle s;
    s.form = OutputForm::Svg;
    s.link = "https://example.org/";
    const QString svg = ButtonOutput::InteractiveSvg(s);
    EXPECT_TRUE(svg.contains("color-scheme")) << svg.toStdString();
    EXPECT_TRUE(svg.contains("@media (forced-colors: active)"));
    EXPECT_TRUE(svg.contains("@media (prefers-reduced-motion: reduce)"));
    EXPECT_FALSE(svg.contains("stroke-dasharray"));
    EXPECT_FALSE(svg.contains(".fb:focus .fb-face"));
    const QString style = ButtonOutput::StyleCode(s);
    EXPECT_TRUE(style.contains("rem")) << style.toStdString();
    EXPECT_TRUE(style.contains("color-scheme")) << style.toStdString();
    // New work starts in the HTML link form; old files without a form stay SVG.
    EXPECT_EQ(ButtonStyle{}.form, OutputForm::Link);
    auto old = Pgt::Read(
        "========== Description Part Begin ==========\nTitle = Old\n"
        "========== Description Part End ==========\n[Button]\nLabel = \"x\"\n");
    ASSERT_TRUE(old.has_value());
    EXPECT_EQ(old->form, OutputForm::Svg);
    // The preview page follows the visitor's colour scheme as a page would.
    EXPECT_TRUE(ButtonOutput::PreviewPage(s, "b.svg").contains("prefers-color-scheme"));
}

// 500 characters made a 4,886-px button and sideways scrolling.
TEST(LongLabels, WrapWithinTheMaximumWidth) {
    ButtonStyle s;
    s.label = QString("word ").repeated(100).trimmed();
    const QSize size = ButtonOutput::EffectiveSize(s);
    EXPECT_LE(size.width(), 400);
    EXPECT_GT(size.height(), s.height);
    const QString css = ButtonOutput::HtmlCss(s);
    EXPECT_TRUE(css.contains("max-width: ")) << css.toStdString();
    EXPECT_FALSE(css.contains("nowrap"));
    s.form = OutputForm::Svg;
    EXPECT_GT(ButtonOutput::InteractiveSvg(s).count("<tspan"), 3);

    QWidget host;
    CFennicButtonServer server;
    server.SetStyle(s);
    ASSERT_NE(server.CreateEditor(&host), nullptr);
    auto* warning = host.findChild<QLabel*>("labelWarning");
    ASSERT_NE(warning, nullptr);
    EXPECT_FALSE(warning->isHidden());
    EXPECT_TRUE(warning->text().contains("characters")) << warning->text().toStdString();
}

// The editor's preview drew a sans font where a serif was published.
TEST(EditorPreview, DrawsTheFontThatIsPublished) {
    ButtonStyle s;
    s.fontFamily = "DejaVu Serif";
    s.label = "Serif";
    ButtonStyle plain = s;
    const auto render = [](const QString& svg) {
        QImage image(200, 60, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QSvgRenderer renderer(svg.toUtf8());
        QPainter p(&image);
        renderer.render(&p);
        return image;
    };
    QString explicitFamily = ButtonOutput::StaticSvg(plain, ButtonState::Normal);
    explicitFamily.replace(QRegularExpression("font-family=\"[^\"]*\""), "font-family=\"DejaVu Serif\"");
    EXPECT_EQ(render(ButtonOutput::StaticSvg(s, ButtonState::Normal)), render(explicitFamily));
}

// Previews were written to /tmp, which sandboxed browsers cannot read.
TEST(PreviewPages, LieInTheUsersCache) {
    CFennicButtonServer server;
    const QString page = server.GetPreviewPage();
    ASSERT_FALSE(page.isEmpty());
    EXPECT_TRUE(page.startsWith(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)))
        << page.toStdString();
}

}  // namespace

namespace {

// The README's picture of the editor and its checks, one failing with its
// fix offered: taken when FENNIC_SCREENSHOT_DIR names a folder (run under
// Xvfb with QT_QPA_PLATFORM=xcb for the desktop's look).
TEST(EditorPicture, ChecksWithAFixOffered) {
    const QByteArray dir = qgetenv("FENNIC_SCREENSHOT_DIR");
    if (dir.isEmpty()) GTEST_SKIP() << "set FENNIC_SCREENSHOT_DIR to take the editor's picture";
    auto ocean = Pgt::ReadFile(
        QStringLiteral(FENNIC_SOURCE_RESOURCES "/PageletServer/Ocean_PageletServer.FennicButton.pgt"));
    ASSERT_TRUE(ocean.has_value());
    ocean->states[1].text = QColor("#8fb3e8");
    QWidget host;
    host.resize(1180, 980);
    CFennicButtonServer server;
    server.SetStyle(*ocean);
    QWidget* editor = server.CreateEditor(&host);
    ASSERT_NE(editor, nullptr);
    editor->setGeometry(host.rect());
    host.show();
    QCoreApplication::processEvents();
    auto* checks = host.findChild<QWidget*>("checks");
    ASSERT_NE(checks, nullptr);
    // The form scrolls: the checks are brought into view.
    if (auto* area = host.findChild<QScrollArea*>()) area->ensureWidgetVisible(checks);
    QCoreApplication::processEvents();
    EXPECT_TRUE(host.grab().save(QString::fromLocal8Bit(dir) + "/tavishfennic-checks.png"));
}

}  // namespace
