// The button family: the disabled and loading states, the size presets,
// icons and the cleaning of an author's picture, the dark look, the theme's
// custom properties, the design tokens and the CSS budget.

#include "button/model/ButtonFamily.h"
#include "button/model/ButtonIcons.h"
#include "button/model/ButtonStyle.h"
#include "button/model/Checks.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

using ButtonOutput::ElementState;

ButtonStyle Ocean(OutputForm form) {
    auto s = Pgt::ReadFile(
        QStringLiteral(FENNIC_SOURCE_RESOURCES "/PageletServer/Ocean_PageletServer.FennicButton.pgt"));
    EXPECT_TRUE(s.has_value());
    ButtonStyle style = s.value_or(ButtonStyle{});
    style.form = form;
    return style;
}

bool Has(const ButtonCheck& c, const char* state, const char* page, const char* what) {
    return c.state == QLatin1String(state) && c.page == QLatin1String(page) && c.what == QLatin1String(what);
}

TEST(FamilyStates, EachStateGivesItsElement) {
    const struct {
        OutputForm form;
        ElementState state;
        const char* present;
        const char* absent;
    } cases[] = {
        {OutputForm::Button, ElementState::Disabled, "<button type=\"button\" class=", " href="},
        {OutputForm::Button, ElementState::Disabled, " disabled>", "aria-disabled"},
        {OutputForm::Link, ElementState::Disabled, "role=\"link\" aria-disabled=\"true\"", " href="},
        {OutputForm::Link, ElementState::Disabled, "<a class=", " disabled"},
        {OutputForm::Link, ElementState::Loading, " href=\"https://www.example.com/\"", " disabled"},
        {OutputForm::Button, ElementState::Loading, " aria-busy=\"true\">Learn more</button>", " disabled"},
        {OutputForm::Link, ElementState::Normal, " href=", "aria-"},
    };
    for (const auto& c : cases) {
        const QString code = ButtonOutput::HtmlElementCode(Ocean(c.form), c.state, SizePreset::Custom, IconPlace::None);
        EXPECT_TRUE(code.contains(QLatin1String(c.present))) << code.toStdString();
        EXPECT_FALSE(code.contains(QLatin1String(c.absent))) << code.toStdString();
    }
    const QString css = ButtonOutput::HtmlCss(Ocean(OutputForm::Link));
    const QString c = ButtonOutput::HtmlSelector(Ocean(OutputForm::Link));
    for (const QString& rule : {c + ":disabled, " + c + "[aria-disabled=true] {", c + "[aria-busy=true]::before {",
                                c + "[aria-busy=true]::before { animation: none;"})
        EXPECT_TRUE(css.contains(rule)) << rule.toStdString();
    // The disabled rule comes after hover and press, so neither shows on it.
    EXPECT_GT(css.indexOf(c + ":disabled"), css.indexOf(c + ":active"));
}

TEST(FamilySizes, PresetsAreAtLeastTheTargetSizeAndGrow) {
    const ButtonStyle s = Ocean(OutputForm::Button);
    int previous = 0;
    for (SizePreset size : ButtonFamily::kSizes) {
        const ButtonStyle sized = ButtonFamily::Sized(s, size);
        const QSize box = ButtonOutput::EffectiveSize(sized);
        EXPECT_GE(box.width(), 24);
        EXPECT_GE(box.height(), 24);
        EXPECT_GT(box.height(), previous);
        previous = box.height();
        const ButtonFamily::SizeMetrics m = ButtonFamily::Metrics(s, size);
        EXPECT_GE(std::min(m.height, m.width), 24);
        EXPECT_TRUE(ButtonOutput::HtmlCss(s, true).contains(
            QStringLiteral(".tf-%1 { font-size: %2;")
                .arg(ButtonFamily::SizeName(size), ButtonOutput::Rem(m.fontSize))));
    }
    EXPECT_EQ(ButtonFamily::Sized(s, SizePreset::Custom).height, s.height);
    // The checks run per size: each size has its own target and ring area.
    const QList<ButtonCheck> checks = ButtonFamily::Checks(s);
    for (const char* state : {"small every state", "medium every state", "large every state"})
        EXPECT_EQ(std::count_if(checks.cbegin(), checks.cend(),
                                [&](const ButtonCheck& c) { return Has(c, state, "", "target size"); }),
                  1)
            << state;
    for (const char* state : {"small disabled", "large disabled"}) {
        const auto it = std::find_if(checks.cbegin(), checks.cend(),
                                     [&](const ButtonCheck& c) { return c.state == QLatin1String(state); });
        ASSERT_NE(it, checks.cend());
        EXPECT_EQ(it->value, "exempt");
        EXPECT_EQ(it->level, ButtonCheck::Level::Pass);
    }
}

TEST(FamilyFile, OldWorksWriteAsBeforeAndNewKeysRoundTrip) {
    const ButtonStyle old = Ocean(OutputForm::Link);
    const QString text = Pgt::Write(old);
    for (const char* key : {"\nSize =", "Icon", "Dark", "Shadow"})
        EXPECT_FALSE(text.contains(QLatin1String(key))) << key;

    ButtonStyle s = old;
    s.sizePreset = SizePreset::Large;
    s.iconPlace = IconPlace::After;
    s.icon = "file";
    s.iconSvg = ButtonIcons::Clean("<svg viewBox=\"0 0 8 8\"><path d=\"M0 0h8v8z\" fill=\"red\"/></svg>").svg;
    s.iconMirror = true;
    s.shadow = 3;
    s.dark = true;
    s.darkStates[1].fill = QColor("#334455");
    s.darkBorder = QColor("#abcdef");
    const auto back = Pgt::Read(Pgt::Write(s));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, s);
    // An icon whose picture is missing is no icon.
    QString broken = Pgt::Write(s);
    broken.remove(QRegularExpression("IconSvg = [^\r\n]*\r\n"));
    EXPECT_EQ(Pgt::Read(broken)->iconPlace, IconPlace::None);
}

TEST(IconCleaning, TakesOutWhatCouldRunOrReachOut) {
    const struct {
        const char* svg;
        unsigned removed;
        const char* gone;  // must not be in the result
    } cases[] = {
        {"<svg viewBox='0 0 24 24'><script>alert(1)</script><path d='M0 0h4'/></svg>", ButtonIcons::RemovedScript,
         "alert"},
        {"<svg viewBox='0 0 24 24' onload='alert(1)'><path d='M0 0h4' onclick='x()'/></svg>",
         ButtonIcons::RemovedEventAttribute, "alert"},
        {"<svg xmlns:xlink='http://www.w3.org/1999/xlink'><use xlink:href='http://evil.example/a.svg#x'/>"
         "<path d='M0 0h4'/></svg>",
         ButtonIcons::RemovedExternal, "evil"},
        {"<svg><path d='M0 0h4' fill='url(https://evil.example/p)'/></svg>", ButtonIcons::RemovedExternal, "evil"},
        {"<svg><foreignObject><div xmlns='http://www.w3.org/1999/xhtml'>x</div></foreignObject><path d='M0 0'/></svg>",
         ButtonIcons::RemovedForeign, "div"},
        {"<svg><style>@import url(https://evil.example/s.css);</style><path d='M0 0'/></svg>",
         ButtonIcons::RemovedStyle, "evil"},
        {"<svg><path d='M0 0' style='fill:url(https://evil.example/)'/></svg>", ButtonIcons::RemovedStyle, "evil"},
        {"<svg><a href='https://evil.example/'><path d='M0 0'/></a><circle r='2'/></svg>", ButtonIcons::RemovedForeign,
         "evil"},
    };
    for (const auto& c : cases) {
        const ButtonIcons::Cleaned clean = ButtonIcons::Clean(c.svg);
        ASSERT_TRUE(clean.ok()) << c.svg;
        EXPECT_TRUE(clean.removed & c.removed) << c.svg << " removed " << clean.removed;
        EXPECT_FALSE(clean.svg.contains(QLatin1String(c.gone))) << clean.svg.toStdString();
        EXPECT_FALSE(clean.svg.contains(QLatin1String("script"))) << clean.svg.toStdString();
        // What is left reads again, and cleaning it again changes nothing.
        EXPECT_EQ(ButtonIcons::Clean(clean.svg.toUtf8()).svg, clean.svg);
    }
    // Links within the picture stay; colours become the label's.
    const ButtonIcons::Cleaned kept = ButtonIcons::Clean(
        "<svg viewBox='0 0 24 24'><defs><linearGradient id='g'><stop offset='0' stop-color='#f00'/></linearGradient>"
        "</defs><path id='p' d='M0 0h4' fill='url(#g)'/><use href='#p' stroke='blue'/></svg>");
    EXPECT_EQ(kept.removed, ButtonIcons::RemovedNothing) << kept.svg.toStdString();
    EXPECT_TRUE(kept.svg.contains("fill=\"url(#g)\""));
    EXPECT_TRUE(kept.svg.contains("href=\"#p\""));
    EXPECT_TRUE(kept.svg.contains("stroke=\"currentColor\""));
    // Not a picture, nothing drawn, or too large: nothing.
    for (const QByteArray& bad :
         {QByteArray("<html/>"), QByteArray("<svg><script/></svg>"), QByteArray("<svg><path"),
          QByteArray("<svg><path d='M0 0'/>") + QByteArray(ButtonIcons::kMaxIconBytes, ' ') + "</svg>"})
        EXPECT_FALSE(ButtonIcons::Clean(bad).ok()) << bad.left(40).toStdString();
}

TEST(FamilyIcons, DecorativeMirroredAndAloneNeedsAName) {
    ButtonStyle s = Ocean(OutputForm::Button);
    s.iconPlace = IconPlace::Before;
    s.icon = "arrow-right";
    s.iconMirror = ButtonIcons::BuiltInHasDirection(s.icon);
    QString code = ButtonOutput::HtmlElementCode(s);
    EXPECT_TRUE(code.contains("aria-hidden=\"true\" focusable=\"false\""));
    EXPECT_TRUE(code.contains("class=\"tf-icon tf-dir\""));
    EXPECT_LT(code.indexOf("<svg"), code.indexOf("Learn more"));
    EXPECT_TRUE(ButtonOutput::HtmlCss(s).contains("[dir=rtl] " + ButtonOutput::HtmlSelector(s) + " .tf-dir"));

    s.iconPlace = IconPlace::Only;
    const auto nameCheck = [](const ButtonStyle& style) {
        for (const ButtonCheck& c : ButtonChecks::Run(style))
            if (c.what == QLatin1String("accessible name")) return c.level;
        return ButtonCheck::Level::Advice;
    };
    EXPECT_EQ(nameCheck(s), ButtonCheck::Level::Fail);
    s.altText = "Next page";
    EXPECT_EQ(nameCheck(s), ButtonCheck::Level::Pass);
    code = ButtonOutput::HtmlElementCode(s);
    EXPECT_TRUE(code.contains("aria-label=\"Next page\""));
    EXPECT_FALSE(code.contains("Learn more"));
    EXPECT_TRUE(code.contains("tf-only"));
}

TEST(FamilyIcons, TheFaceMakesRoomForTheIconAsThePageDoes) {
    ButtonStyle s = Ocean(OutputForm::Link);
    s.label = "Read the whole story today";  // wider than the work's width
    s.icon = "search";
    const QSize bare = ButtonOutput::EffectiveSize(s);
    const int room = static_cast<int>(std::lround(1.75 * s.fontSize));
    struct Case {
        OutputForm form;
        IconPlace place;
        QSize size;
    };
    for (const Case& c : {Case{OutputForm::Link, IconPlace::Before, {bare.width() + room, bare.height()}},
                          Case{OutputForm::Button, IconPlace::After, {bare.width() + room, bare.height()}},
                          // Square at the height, as .tf-only sets it.
                          Case{OutputForm::Link, IconPlace::Only, {s.height, s.height}},
                          // The SVG form's picture has no icon.
                          Case{OutputForm::Svg, IconPlace::Before, bare}}) {
        s.form = c.form;
        s.iconPlace = c.place;
        const QSize size = ButtonOutput::EffectiveSize(s);
        EXPECT_NEAR(size.width(), c.size.width(), 1) << static_cast<int>(c.place);
        EXPECT_EQ(size.height(), c.size.height()) << static_cast<int>(c.place);
        EXPECT_EQ(ButtonOutput::IconBox(s, size).isEmpty(), c.form == OutputForm::Svg);
    }
}

TEST(FamilyDark, EveryShippedLookHasAReadableDarkLook) {
    const QDir folder(QStringLiteral(FENNIC_SOURCE_RESOURCES "/PageletServer"));
    for (const QString& name : folder.entryList({"*.pgt"}, QDir::Files)) {
        ButtonStyle s = *Pgt::ReadFile(folder.filePath(name));
        s.dark = true;
        s.form = OutputForm::Link;
        for (const ButtonCheck& c : ButtonChecks::Run(s))
            EXPECT_NE(c.level, ButtonCheck::Level::Fail) << name.toStdString() << ": " << c.Text().toStdString();
        // light-dark() with the media query as the fallback, every colour
        // themeable in both schemes.
        const QString css = ButtonOutput::HtmlCss(s);
        const QString theme = "--tf-" + ButtonOutput::ThemeName(s);
        EXPECT_TRUE(css.contains("@supports (color: light-dark(#000, #fff))"));
        EXPECT_TRUE(css.contains("--fb-fill: light-dark(var(" + theme + "-bg, "));
        EXPECT_TRUE(css.contains("--fb-fill: var(" + theme + "-dark-bg, "));
        // The whole family's CSS stays within its budget.
        s.shadow = 4;
        EXPECT_LT(ButtonFamily::GzipSize(ButtonOutput::HtmlCss(s, true).toUtf8()), ButtonFamily::kCssBudget);
    }
    // A dark colour the author chose is kept; one that fails is caught.
    ButtonStyle s = Ocean(OutputForm::Link);
    s.dark = true;
    s.darkStates[0].text = s.darkStates[0].fill = QColor("#777777");
    const QList<ButtonCheck> checks = ButtonChecks::Run(s);
    const auto it = std::find_if(checks.cbegin(), checks.cend(),
                                 [](const ButtonCheck& c) { return Has(c, "normal", "dark", "dark text on fill"); });
    ASSERT_NE(it, checks.cend());
    EXPECT_EQ(it->level, ButtonCheck::Level::Fail);
    ASSERT_TRUE(it->fix.has_value());
    EXPECT_GE(ButtonColors::ContrastRatio(ButtonColors::DarkLook(*it->fix).states[0].text, QColor("#777777")), 4.5);
}

TEST(FamilyTokens, FollowTheDesignTokensFormat) {
    const QString mark = "TavishFennic work: Ocean_PageletServer.FennicButton.pgt";
    const QByteArray bytes = ButtonFamily::Tokens(Ocean(OutputForm::Link), mark);
    EXPECT_TRUE(bytes.left(4096).contains(("/* " + mark + " */").toUtf8()));
    QJsonParseError error;
    const QJsonObject root = QJsonDocument::fromJson(bytes, &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError);
    const QJsonObject tf = root["tf"].toObject();
    // Every token has a $value of its group's $type.
    int tokens = 0;
    std::function<void(const QJsonObject&, const QString&)> walk = [&](const QJsonObject& group, QString type) {
        if (group.contains("$type")) type = group["$type"].toString();
        if (group.contains("$value")) {
            ++tokens;
            const QJsonValue v = group["$value"];
            if (type == "color") {
                const QJsonObject c = v.toObject();
                EXPECT_EQ(c["colorSpace"].toString(), "srgb");
                const QJsonArray comp = c["components"].toArray();
                ASSERT_EQ(comp.size(), 3);
                for (const QJsonValue& x : comp) EXPECT_TRUE(x.toDouble() >= 0 && x.toDouble() <= 1);
                const QColor hex(c["hex"].toString());
                EXPECT_NEAR(hex.redF(), comp[0].toDouble(), 0.001);
            } else if (type == "dimension") {
                EXPECT_TRUE(v["unit"].toString() == "px" || v["unit"].toString() == "rem");
                EXPECT_TRUE(v["value"].isDouble());
            } else {
                EXPECT_TRUE(type == "fontFamily" || type == "fontWeight") << type.toStdString();
            }
            return;
        }
        for (auto it = group.begin(); it != group.end(); ++it)
            if (!it.key().startsWith(u'$')) walk(it.value().toObject(), type);
    };
    walk(tf, {});
    EXPECT_GT(tokens, 30);
    const QJsonArray pairs = tf["$extensions"]["com.tavishfennic.contrast"].toArray();
    EXPECT_EQ(pairs.size(), 6);
    for (const QJsonValue& p : pairs) EXPECT_TRUE(p["pass"].toBool());
    // The ratio as the checks show it: "4.88:1" is 4.88.
    EXPECT_EQ(pairs[2]["ratio"].toDouble(),
              ButtonChecks::Ratio(ButtonColors::StateContrast(Ocean(OutputForm::Link), ButtonState::Pressed), 4.5)
                  .chopped(2)
                  .toDouble());
}

TEST(FamilyReport, EveryStateSizeAndScheme) {
    const QString md = ButtonFamily::Report(Ocean(OutputForm::Button), "TavishFennic work: x.pgt");
    EXPECT_TRUE(md.startsWith("<!-- TavishFennic work: x.pgt -->"));
    for (const char* size : {"| small |", "| medium |", "| large |"})
        EXPECT_EQ(md.count(QLatin1String(size)), 16) << size;
    EXPECT_TRUE(md.contains("| disabled | any | text on fill | exempt |"));
    EXPECT_TRUE(md.contains("| dark | dark text on fill |"));
    EXPECT_FALSE(md.contains("| fails |"));
}

}  // namespace

// The editor's family controls, offscreen: each edit is one undo step.
#include "button/editor/ButtonEditor.h"
#include "button/editor/FamilyPanel.h"
#include "button/editor/FennicButtonServer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSpinBox>
#include <QTemporaryDir>

namespace {

struct EditorAt {
    QWidget host;
    CFennicButtonServer server;
    CButtonEditor* editor = nullptr;
    explicit EditorAt(const ButtonStyle& s) {
        server.SetStyle(s);
        editor = static_cast<CButtonEditor*>(server.CreateEditor(&host));
    }
    template <typename T> T* Field(const char* name) {
        T* w = editor->findChild<T*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
};

TEST(FamilyEditor, SizePresetWritesItsMeasuresAndUndoes) {
    EditorAt e(Ocean(OutputForm::Button));
    const ButtonStyle before = e.server.Style();
    e.Field<QComboBox>("sizePreset")->setCurrentIndex(static_cast<int>(SizePreset::Large));
    const ButtonFamily::SizeMetrics large = ButtonFamily::Metrics(before, SizePreset::Large);
    EXPECT_EQ(e.server.Style().sizePreset, SizePreset::Large);
    EXPECT_EQ(e.server.Style().fontSize, large.fontSize);
    EXPECT_EQ(e.Field<QSpinBox>("height")->value(), large.height);
    // A measure changed by hand leaves the preset.
    e.Field<QSpinBox>("size")->setValue(large.fontSize + 1);
    EXPECT_EQ(e.server.Style().sizePreset, SizePreset::Custom);
    e.editor->Undo();
    EXPECT_EQ(e.server.Style().sizePreset, SizePreset::Large);
    e.editor->Undo();
    EXPECT_EQ(e.server.Style(), before);
    EXPECT_EQ(e.Field<QComboBox>("sizePreset")->currentIndex(), 0);
    e.editor->Redo();
    EXPECT_EQ(e.server.Style().height, large.height);
}

TEST(FamilyEditor, AnIconAloneAsksForANameTheChecksFailWithout) {
    EditorAt e(Ocean(OutputForm::Button));
    auto* icon = e.Field<QComboBox>("icon");
    icon->setCurrentIndex(icon->findData(QStringLiteral("search")));
    EXPECT_EQ(e.server.Style().icon, "search");
    EXPECT_EQ(e.server.Style().iconPlace, IconPlace::Before);
    EXPECT_FALSE(e.server.Style().iconMirror);
    e.Field<QComboBox>("iconPlace")->setCurrentIndex(2);
    EXPECT_EQ(e.server.Style().iconPlace, IconPlace::Only);
    auto* note = e.Field<QLabel>("iconNote");
    EXPECT_FALSE(note->isHidden());
    const auto failing = [&]() {
        return std::count_if(e.editor->Checks().cbegin(), e.editor->Checks().cend(), [](const ButtonCheck& c) {
            return c.what == QLatin1String("accessible name") && c.level == ButtonCheck::Level::Fail;
        });
    };
    EXPECT_EQ(failing(), 1);
    e.Field<QLineEdit>("alt")->setText("Search");
    EXPECT_TRUE(note->isHidden());
    EXPECT_EQ(failing(), 0);
    e.editor->Undo();
    e.editor->Undo();
    EXPECT_EQ(e.server.Style().iconPlace, IconPlace::Before);
    e.editor->Undo();
    EXPECT_EQ(e.server.Style().iconPlace, IconPlace::None);
    EXPECT_EQ(icon->currentIndex(), 0);
}

TEST(FamilyEditor, AnIconFileIsCleanedAndUndone) {
    QTemporaryDir dir;
    const QString path = dir.filePath("icon.svg");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<svg viewBox='0 0 10 10' onload='steal()'><script>steal()</script><path d='M0 0h10'/></svg>");
    file.close();
    EditorAt e(Ocean(OutputForm::Link));
    auto* panel = e.editor->findChild<CFamilyPanel*>();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->UseIconFile(path));
    EXPECT_EQ(e.server.Style().icon, "file");
    EXPECT_FALSE(e.server.Style().iconSvg.contains("steal"));
    EXPECT_TRUE(ButtonOutput::HtmlElementCode(e.server.Style()).contains("<path d=\"M0 0h10\"/>"));
    EXPECT_FALSE(panel->UseIconFile(dir.filePath("missing.svg")));
    e.editor->Undo();
    EXPECT_TRUE(e.server.Style().icon.isEmpty());
}

TEST(FamilyEditor, DarkLookShadowAndTheirUndo) {
    EditorAt e(Ocean(OutputForm::Link));
    const ButtonStyle before = e.server.Style();
    e.Field<QCheckBox>("dark")->setChecked(true);
    EXPECT_TRUE(e.server.Style().dark);
    auto* base = e.Field<CColorButton>("darkBase");
    EXPECT_TRUE(base->isEnabled());
    Q_EMIT base->ColorChosen(QColor("#7a3cc8"));
    EXPECT_EQ(e.server.Style().darkStates[0].fill, ButtonColors::DeriveDark(QColor("#7a3cc8")).states[0].fill);
    e.Field<QSpinBox>("shadow")->setValue(3);
    EXPECT_EQ(e.server.Style().shadow, 3);
    EXPECT_TRUE(ButtonOutput::HtmlCss(e.server.Style()).contains("box-shadow: 0 0.1875rem 0.375rem"));
    EXPECT_TRUE(e.server.Modified());
    for (int i = 0; i < 3; ++i) e.editor->Undo();
    EXPECT_EQ(e.server.Style(), before);
    EXPECT_FALSE(e.Field<QCheckBox>("dark")->isChecked());
}

// Pixels of img inside box (or outside it) for which is holds.
template <typename Test> int Pixels(const QImage& img, const QRectF& box, bool inside, Test is) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (box.adjusted(-1, -1, 1, 1).contains(x + 0.5, y + 0.5) == inside && is(img.pixelColor(x, y))) ++n;
    return n;
}

TEST(FamilyEditor, ThePreviewDrawsTheIconWhereThePageDoesInTheTextColour) {
    // An author's file with its own colour, cleaned: it takes the label's.
    const ButtonIcons::Cleaned file = ButtonIcons::Clean(
        "<svg viewBox='0 0 10 10'><rect width='10' height='10' fill='#ff0000'/></svg>");
    ASSERT_TRUE(file.ok());
    const QColor text("#ffd400");
    struct Case {
        const char* icon;
        IconPlace place;
    };
    for (const Case& c :
         {Case{"plus", IconPlace::Before}, Case{"plus", IconPlace::After}, Case{"plus", IconPlace::Only},
          Case{"file", IconPlace::Before}, Case{"file", IconPlace::Only}}) {
        ButtonStyle s = Ocean(OutputForm::Button);
        s.icon = c.icon;
        s.iconSvg = s.icon == "file" ? file.svg : QString();
        s.iconPlace = c.place;
        s.altText = "Add";
        s.Look(ButtonState::Hover).text = text;  // the state drawn, not the normal one
        const QSize face = ButtonOutput::EffectiveSize(s);
        const QRectF box = ButtonOutput::IconBox(s, face);
        QImage img(face, QImage::Format_RGB32);
        img.fill(Qt::black);
        {
            QPainter p(&img);
            CButtonPreview::Paint(p, s, ButtonState::Hover, QRectF(QPointF(0, 0), QSizeF(face)));
        }
        const std::string what = std::string(c.icon) + " " + std::to_string(static_cast<int>(c.place));
        const double middle = face.width() / 2.0;
        // Where the page puts it: before or after the middle, or in it.
        const double centre = box.center().x();
        EXPECT_EQ(centre < middle - 1   ? IconPlace::Before
                  : centre > middle + 1 ? IconPlace::After
                                        : IconPlace::Only,
                  c.place)
            << what;
        // The icon in the text colour (yellow over the blue face and black
        // around it) inside its box, none of the file's own red ...
        const auto yellow = [](const QColor& px) { return px.red() - px.blue() > 60 && px.green() > 90; };
        const auto red = [](const QColor& px) { return px.red() > 150 && px.green() < 80; };
        EXPECT_GE(Pixels(img, box, true, yellow), 12) << what;
        EXPECT_EQ(Pixels(img, box, true, red), 0) << what;
        // ... and the label beside it, unless the icon is alone.
        const int outside = Pixels(img, box, false, yellow);
        EXPECT_EQ(outside >= 30, c.place != IconPlace::Only) << what << ": " << outside;
        // The 0.5 em between them stays clear: the label moved aside.
        const double gap = 0.5 * s.fontSize;
        const QRectF between = c.place == IconPlace::Before ? QRectF(box.right() + 1, 0, gap - 2, face.height())
                                                            : QRectF(box.left() - gap + 1, 0, gap - 2, face.height());
        EXPECT_EQ(c.place == IconPlace::Only ? 0 : Pixels(img, between, true, yellow), 0) << what;
        EXPECT_TRUE(outside == 0 || c.place != IconPlace::Only) << what << ": " << outside;
    }
}

// The preview state is a view, like the dark page: it changes what the
// preview draws, not the work, so it is no undo step and outlives the
// undo and redo of edits.
TEST(FamilyEditor, PreviewStateShowsEachStateAndStaysOutOfUndo) {
    EditorAt e(Ocean(OutputForm::Link));
    e.server.SetModified(0);  // as after a save
    const ButtonStyle before = e.server.Style();
    auto* state = e.Field<QComboBox>("statePreview");
    auto* preview = e.editor->findChild<CButtonPreview*>();
    ASSERT_NE(preview, nullptr);
    preview->resize(preview->sizeHint());
    QList<QImage> drawn;
    for (int shown : {1, 2, 0}) {
        state->setCurrentIndex(shown);
        EXPECT_EQ(preview->ElementState(), shown);
        drawn << preview->grab().toImage();
        EXPECT_FALSE(e.editor->CanUndo()) << shown;
        EXPECT_FALSE(e.server.Modified()) << shown;
        EXPECT_EQ(e.server.Style(), before);
    }
    // Normal, disabled and loading each look their own.
    EXPECT_NE(drawn[0], drawn[1]);
    EXPECT_NE(drawn[1], drawn[2]);
    EXPECT_NE(drawn[2], drawn[0]);

    state->setCurrentIndex(2);
    e.Field<QSpinBox>("shadow")->setValue(2);
    e.editor->Undo();
    EXPECT_EQ(e.server.Style(), before);
    EXPECT_FALSE(e.editor->CanUndo());
    EXPECT_EQ(state->currentIndex(), 2);
    EXPECT_EQ(preview->ElementState(), 2);
    e.editor->Redo();
    EXPECT_EQ(e.server.Style().shadow, 2);
    EXPECT_EQ(preview->ElementState(), 2);
}

}  // namespace
