#include "button/editor/FamilyPanel.h"

#include "button/editor/ButtonEditor.h"
#include "button/model/ButtonFamily.h"
#include "button/model/ButtonIcons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>

namespace {
// The look of a dark page: the dark colours in place of the light ones.
ButtonStyle DarkVersion(const ButtonStyle& s) {
    ButtonStyle dark = s;
    const ButtonColors::DarkColors look = ButtonColors::DarkLook(s);
    dark.states = look.states;
    dark.borderColor = look.border;
    return dark;
}
constexpr int kPreviewSizes = 3;
}  // namespace

CFamilyPreview::CFamilyPreview(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("familyPreview"));
    setMinimumHeight(120);
    // As wide as the form is: the form's width is the editor's to choose.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void CFamilyPreview::SetStyle(const ButtonStyle& style) {
    m_style = style;
    updateGeometry();
    update();
}

QSize CFamilyPreview::sizeHint() const {
    int height = 0;
    int width = 0;
    for (SizePreset size : ButtonFamily::kSizes) {
        const QSize box = ButtonOutput::EffectiveSize(ButtonFamily::Sized(m_style, size));
        height += box.height() + 8;
        width = std::max(width, box.width());
    }
    return {3 * (width + 28), 2 * height + 16};
}

void CFamilyPreview::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int band = height() / 2;
    const int column = width() / 3;
    for (int row = 0; row < 2; ++row) {
        const bool dark = row == 1;
        const QRect area(0, row * band, width(), band);
        p.fillRect(area, dark ? ButtonColors::kDarkPage : QColor(Qt::white));
        const ButtonStyle look = dark ? DarkVersion(m_style) : m_style;
        int y = area.top() + 8;
        for (int i = 0; i < kPreviewSizes; ++i) {
            const ButtonStyle sized = ButtonFamily::Sized(look, ButtonFamily::kSizes[i]);
            const QSize box = ButtonOutput::EffectiveSize(sized);
            for (int state = 0; state < 3; ++state) {
                const QRectF target(state * column + 20, y, box.width(), box.height());
                p.setOpacity(state == 1 ? 0.5 : 1.0);
                CButtonPreview::Paint(p, sized, ButtonState::Normal, target);
                p.setOpacity(1.0);
                if (state == 2) {
                    // The spinner a loading button turns before its label.
                    const qreal d = sized.fontSize * 0.9;
                    p.setPen(QPen(sized.states[0].text, 2));
                    p.drawArc(QRectF(target.left() + 6, target.center().y() - d / 2, d, d), 90 * 16, 270 * 16);
                }
            }
            y += box.height() + 8;
        }
    }
}

CFamilyPanel::CFamilyPanel(QWidget* parent) : QGroupBox(tr("Family"), parent) {
    setObjectName(QStringLiteral("familyPanel"));
    auto* form = new QFormLayout(this);
    m_state = new QComboBox(this);
    m_state->setObjectName(QStringLiteral("statePreview"));
    m_state->addItems({tr("Normal"), tr("Disabled"), tr("Loading")});
    m_state->setToolTip(
        tr("The state the preview shows. A page's script sets it: disabled, or aria-busy while "
           "loading. Disabled buttons need no contrast."));
    form->addRow(tr("Preview state:"), m_state);
    m_size = new QComboBox(this);
    m_size->setObjectName(QStringLiteral("sizePreset"));
    m_size->addItems({tr("Custom (the sizes under Shape)"), tr("Small"), tr("Medium"), tr("Large")});
    form->addRow(tr("Size preset:"), m_size);

    m_icon = new QComboBox(this);
    m_icon->setObjectName(QStringLiteral("icon"));
    m_icon->addItem(tr("None"), QString());
    for (const QString& name : ButtonIcons::BuiltInNames()) m_icon->addItem(name, name);
    m_icon->addItem(tr("From a file"), QStringLiteral("file"));
    m_iconPlace = new QComboBox(this);
    m_iconPlace->setObjectName(QStringLiteral("iconPlace"));
    m_iconPlace->addItems({tr("Before the label"), tr("After the label"), tr("Alone")});
    m_iconFile = new QPushButton(tr("SVG file..."), this);
    m_iconFile->setObjectName(QStringLiteral("iconFile"));
    auto* iconRow = new QHBoxLayout;
    iconRow->addWidget(m_icon, 1);
    iconRow->addWidget(m_iconFile);
    auto* iconLabel = new QLabel(tr("Icon:"), this);
    iconLabel->setBuddy(m_icon);
    form->addRow(iconLabel, iconRow);
    form->addRow(tr("Place:"), m_iconPlace);
    m_mirror = new QCheckBox(tr("Turn over in right-to-left pages"), this);
    m_mirror->setObjectName(QStringLiteral("iconMirror"));
    form->addRow(QString(), m_mirror);
    m_iconNote = new QLabel(this);
    m_iconNote->setObjectName(QStringLiteral("iconNote"));
    m_iconNote->setWordWrap(true);
    m_iconNote->setTextFormat(Qt::PlainText);
    form->addRow(QString(), m_iconNote);

    m_shadow = new QSpinBox(this);
    m_shadow->setObjectName(QStringLiteral("shadow"));
    m_shadow->setRange(0, 24);
    m_shadow->setSuffix(tr(" px"));
    m_shadow->setSpecialValueText(tr("None"));
    form->addRow(tr("Shadow:"), m_shadow);

    m_dark = new QCheckBox(tr("Publish a dar&k look for dark pages"), this);
    m_dark->setObjectName(QStringLiteral("dark"));
    form->addRow(QString(), m_dark);
    auto* grid = new QGridLayout;
    m_darkBase = new CColorButton(this);
    m_darkBase->setObjectName(QStringLiteral("darkBase"));
    m_darkBase->setToolTip(tr("Make the dark look from one colour."));
    grid->addWidget(new QLabel(tr("From one colour"), this), 0, 0);
    grid->addWidget(m_darkBase, 0, 1);
    const char* const names[3] = {"Normal", "Hover", "Pressed"};
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(new QLabel(tr(names[i]), this), i + 1, 0);
        m_darkText[i] = new CColorButton(this);
        m_darkText[i]->setObjectName(QStringLiteral("darkText%1").arg(i));
        m_darkFill[i] = new CColorButton(this);
        m_darkFill[i]->setObjectName(QStringLiteral("darkFill%1").arg(i));
        grid->addWidget(m_darkText[i], i + 1, 1);
        grid->addWidget(m_darkFill[i], i + 1, 2);
    }
    m_darkBorder = new CColorButton(this);
    m_darkBorder->setObjectName(QStringLiteral("darkBorder"));
    grid->addWidget(new QLabel(tr("Border"), this), 4, 0);
    grid->addWidget(m_darkBorder, 4, 1);
    form->addRow(tr("Dark:"), grid);

    m_preview = new CFamilyPreview(this);
    form->addRow(m_preview);
    m_cssSize = new QLabel(this);
    m_cssSize->setObjectName(QStringLiteral("cssSize"));
    m_cssSize->setTextFormat(Qt::PlainText);
    form->addRow(m_cssSize);

    const auto changed = [this](QWidget* w) { return [this, w]() { Collect(w->objectName()); }; };
    for (QComboBox* c : {m_size, m_icon, m_iconPlace}) connect(c, &QComboBox::currentIndexChanged, this, changed(c));
    for (QCheckBox* c : {m_mirror, m_dark}) connect(c, &QCheckBox::toggled, this, changed(c));
    connect(m_shadow, &QSpinBox::valueChanged, this, changed(m_shadow));
    for (CColorButton* b :
         {m_darkText[0], m_darkText[1], m_darkText[2], m_darkFill[0], m_darkFill[1], m_darkFill[2], m_darkBorder})
        connect(b, &CColorButton::ColorChosen, this, changed(b));
    connect(m_darkBase, &CColorButton::ColorChosen, this, [this](const QColor& base) {
        ButtonStyle s = m_style;
        const ButtonColors::DarkColors look = ButtonColors::DeriveDark(base);
        s.darkStates = look.states;
        s.darkBorder = look.border;
        s.dark = true;
        SetStyle(s);
        Q_EMIT Edited(s, QString());
    });
    connect(m_state, &QComboBox::currentIndexChanged, this, &CFamilyPanel::PreviewStateChanged);
    connect(m_iconFile, &QPushButton::clicked, this, [this]() {
        const QString path = QFileDialog::getOpenFileName(this, tr("Icon"), QString(), tr("SVG pictures (*.svg)"));
        if (!path.isEmpty()) UseIconFile(path);
    });
}

int CFamilyPanel::PreviewState() const {
    return m_state->currentIndex();
}

void CFamilyPanel::SetStyle(const ButtonStyle& style) {
    m_filling = true;
    m_style = style;
    m_size->setCurrentIndex(static_cast<int>(style.sizePreset));
    m_icon->setCurrentIndex(std::max(0, m_icon->findData(style.iconPlace == IconPlace::None ? QString() : style.icon)));
    m_iconPlace->setCurrentIndex(style.iconPlace == IconPlace::After ? 1 : style.iconPlace == IconPlace::Only ? 2 : 0);
    m_mirror->setChecked(style.iconMirror);
    m_shadow->setValue(style.shadow);
    m_dark->setChecked(style.dark);
    const ButtonColors::DarkColors look = ButtonColors::DarkLook(style);
    m_darkBase->SetColor(look.states[0].fill);
    for (int i = 0; i < 3; ++i) {
        m_darkText[i]->SetColor(look.states[i].text);
        m_darkFill[i]->SetColor(look.states[i].fill);
    }
    m_darkBorder->SetColor(look.border);
    m_preview->SetStyle(style);
    ShowNotes();
    m_filling = false;
}

bool CFamilyPanel::UseIconFile(const QString& path) {
    QFile file(path);
    const ButtonIcons::Cleaned clean = file.open(QIODevice::ReadOnly) && file.size() <= ButtonIcons::kMaxIconBytes
                                           ? ButtonIcons::Clean(file.readAll())
                                           : ButtonIcons::Cleaned{};
    if (!clean.ok()) {
        m_iconNote->setText(tr("%1 has nothing this button can draw: an SVG picture of shapes is needed.")
                                .arg(QFileInfo(path).fileName()));
        m_iconNote->show();
        return false;
    }
    ButtonStyle s = m_style;
    s.icon = QStringLiteral("file");
    s.iconSvg = clean.svg;
    if (s.iconPlace == IconPlace::None) s.iconPlace = IconPlace::Before;
    SetStyle(s);
    Q_EMIT Edited(s, QStringLiteral("iconFile"));
    if (clean.removed != ButtonIcons::RemovedNothing) {
        m_iconNote->setText(
            tr("Left out of the picture: what could run or load from elsewhere (scripts, event "
               "handlers, outside links, styles)."));
        m_iconNote->show();
    }
    return true;
}

void CFamilyPanel::Collect(const QString& field) {
    if (m_filling) return;
    ButtonStyle s = m_style;
    const auto size = static_cast<SizePreset>(m_size->currentIndex());
    if (size != s.sizePreset) s = ButtonFamily::Sized(s, size);
    const QString icon = m_icon->currentData().toString();
    if (icon == QLatin1String("file") && s.iconSvg.isEmpty()) {
        // Nothing picked yet: the file dialog decides.
        m_iconFile->click();
        return;
    }
    s.icon = icon;
    if (icon != QLatin1String("file")) s.iconSvg.clear();
    const IconPlace places[3] = {IconPlace::Before, IconPlace::After, IconPlace::Only};
    s.iconPlace = icon.isEmpty() ? IconPlace::None : places[std::clamp(m_iconPlace->currentIndex(), 0, 2)];
    // A new built-in icon brings its own direction.
    if (field == QLatin1String("icon") && icon != QLatin1String("file"))
        s.iconMirror = ButtonIcons::BuiltInHasDirection(icon);
    else s.iconMirror = m_mirror->isChecked();
    s.shadow = m_shadow->value();
    s.dark = m_dark->isChecked();
    const ButtonColors::DarkColors look = ButtonColors::DarkLook(m_style);
    for (int i = 0; i < 3; ++i) {
        // Only a colour the author changed is stored; the rest stay derived.
        if (m_darkText[i]->Color() != look.states[i].text) s.darkStates[i].text = m_darkText[i]->Color();
        if (m_darkFill[i]->Color() != look.states[i].fill) s.darkStates[i].fill = m_darkFill[i]->Color();
    }
    if (m_darkBorder->Color() != look.border) s.darkBorder = m_darkBorder->Color();
    SetStyle(s);
    Q_EMIT Edited(s, field);
}

void CFamilyPanel::ShowNotes() {
    const bool alone = m_style.iconPlace == IconPlace::Only && !m_style.icon.isEmpty();
    m_iconNote->setVisible(alone && m_style.altText.trimmed().isEmpty());
    m_iconNote->setText(tr("An icon alone needs a name: give it an alternative text under Link."));
    m_iconPlace->setEnabled(!m_style.icon.isEmpty());
    m_mirror->setEnabled(!m_style.icon.isEmpty());
    for (QWidget* w : std::initializer_list<QWidget*>{m_darkBase, m_darkText[0], m_darkText[1], m_darkText[2],
                                                      m_darkFill[0], m_darkFill[1], m_darkFill[2], m_darkBorder})
        w->setEnabled(m_style.dark);
    const QByteArray css = ButtonOutput::HtmlCss(m_style, true).toUtf8();
    const qsizetype gzip = ButtonFamily::GzipSize(css);
    m_cssSize->setText(
        tr("Family CSS: %1 bytes, %2 gzip (at most %3)").arg(css.size()).arg(gzip).arg(ButtonFamily::kCssBudget));
    m_cssSize->setStyleSheet(gzip > ButtonFamily::kCssBudget ? QStringLiteral("color: #b00020;") : QString());
}
