#pragma once
// The editor's controls for the button family: the state to preview, the
// size preset, the icon and its place, the dark look, the shadow, and a
// preview of every size in every state, light and dark, with the size of the
// family's CSS. The panel shows a look and reports edits; the editor keeps
// the look and its undo steps.

#include "button/model/ButtonStyle.h"

#include <QGroupBox>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class CColorButton;

// Every size preset in the normal, disabled and loading states, on a light
// and on a dark page.
class CFamilyPreview : public QWidget {
    Q_OBJECT
public:
    explicit CFamilyPreview(QWidget* parent = nullptr);
    void SetStyle(const ButtonStyle& style);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    ButtonStyle m_style;
};

class CFamilyPanel : public QGroupBox {
    Q_OBJECT
public:
    explicit CFamilyPanel(QWidget* parent);
    void SetStyle(const ButtonStyle& style);
    // The author's SVG file as the icon, cleaned; false (and a note) when
    // nothing drawable is left of it.
    bool UseIconFile(const QString& path);
    // The state the editor's preview shows: 0 normal, 1 disabled, 2 loading.
    int PreviewState() const;

Q_SIGNALS:
    // The look after an edit of field (a name for the undo history).
    void Edited(const ButtonStyle& style, const QString& field);
    void PreviewStateChanged(int state);

private:
    void Collect(const QString& field);
    void ShowNotes();

    ButtonStyle m_style;
    bool m_filling = false;
    QComboBox* m_state = nullptr;
    QComboBox* m_size = nullptr;
    QComboBox* m_icon = nullptr;
    QComboBox* m_iconPlace = nullptr;
    QCheckBox* m_mirror = nullptr;
    QPushButton* m_iconFile = nullptr;
    QLabel* m_iconNote = nullptr;
    QSpinBox* m_shadow = nullptr;
    QCheckBox* m_dark = nullptr;
    CColorButton* m_darkBase = nullptr;
    CColorButton* m_darkText[3] = {};
    CColorButton* m_darkFill[3] = {};
    CColorButton* m_darkBorder = nullptr;
    QLabel* m_cssSize = nullptr;
    CFamilyPreview* m_preview = nullptr;
};
