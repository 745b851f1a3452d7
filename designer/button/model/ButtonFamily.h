#pragma once
// The button family an author ships: every size preset in the normal,
// disabled and loading states, with and without the icon, light and dark;
// the page that shows them all, their checks, the design tokens and the
// accessibility report.

#include "button/model/ButtonStyle.h"
#include "button/model/Checks.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace ButtonFamily {

// "small", "medium", "large", "custom".
QString SizeName(SizePreset size);
SizePreset SizeFromName(const QString& name);  // Custom for any other

struct SizeMetrics {
    int fontSize;  // pixels at the default text size
    int height;
    int width;
    int padding;
};
// A preset's measures (each at least 24 × 24), or the work's own for Custom.
SizeMetrics Metrics(const ButtonStyle& style, SizePreset size);
// The work at a size: its measures replaced by the preset's.
ButtonStyle Sized(const ButtonStyle& style, SizePreset size);
inline constexpr SizePreset kSizes[3] = {SizePreset::Small, SizePreset::Medium, SizePreset::Large};

struct Member {
    SizePreset size;
    ButtonOutput::ElementState state;
    bool icon;
};
// Three sizes × normal, disabled, loading × without and with the icon.
QList<Member> Members();

// The checks of every size, light and dark: each check's state names the
// size too ("small normal"); the disabled state is listed as exempt.
QList<ButtonCheck> Checks(const ButtonStyle& style);

// The page with every member on a light and on a dark section; styleCode
// goes into its head (a <style> block or a <link>).
QString Page(const ButtonStyle& style, const QString& styleCode, const QString& ownerMark);

// Bytes the text takes gzip-compressed (deflate at the best level, with
// gzip's 18 bytes of header and trailer).
qsizetype GzipSize(const QByteArray& bytes);
// The family's CSS stays under this compressed.
constexpr qsizetype kCssBudget = 4096;

// The Design Tokens Community Group file (format 2025.10) of the work:
// colours, sizes, radius, font and ring, with the checked contrast pairs
// under $extensions "com.tavishfennic.contrast".
QByteArray Tokens(const ButtonStyle& style, const QString& ownerMark);
// The accessibility report in Markdown: every state × size × light, dark and
// forced colours.
QString Report(const ButtonStyle& style, const QString& ownerMark);

}  // namespace ButtonFamily
