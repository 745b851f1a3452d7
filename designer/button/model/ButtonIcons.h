#pragma once
// The icons a button can carry: a small set drawn here, and any SVG file an
// author picks, cleaned down to shapes that cannot run, load or reach
// anything outside themselves.

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QStringList>

namespace ButtonIcons {
// The built-in icons, by name, in the order the editor lists them.
QStringList BuiltInNames();
// A built-in icon's path on a 24 × 24 grid, drawn with a 2 px stroke; empty
// for a name not in the set.
QString BuiltInPath(const QString& name);
// Whether a built-in icon points a way (and turns over right to left).
bool BuiltInHasDirection(const QString& name);

// What cleaning took out of a picture, one flag each.
enum Removed : unsigned {
    RemovedNothing = 0,
    RemovedScript = 1u << 0,          // <script>
    RemovedEventAttribute = 1u << 1,  // onload=, onclick=, ...
    RemovedExternal = 1u << 2,        // href to another file or site, url() out
    RemovedForeign = 1u << 3,         // <foreignObject>, elements not drawn here
    RemovedStyle = 1u << 4,           // <style>, style=
    RemovedOther = 1u << 5,           // attributes not on the list
};

struct Cleaned {
    // The cleaned picture, <svg viewBox="…">…</svg>; empty when nothing
    // could be read or nothing drawable was left.
    QString svg;
    unsigned removed = RemovedNothing;
    bool ok() const { return !svg.isEmpty(); }
};

// Larger pictures are not icons.
constexpr qsizetype kMaxIconBytes = 64 * 1024;

// Keeps only listed elements and attributes: shapes, groups, gradients and
// their geometry and paint. Links only to "#…" within the picture; colours
// become currentColor, so the icon takes the label's colour in every state.
Cleaned Clean(const QByteArray& svg);

// The icon as it goes into the page, decorative (aria-hidden) and unable
// to take focus; cls is the class it carries.
QString InlineSvg(const QString& icon, const QString& iconSvg, const QString& cls);
// The icon as a document of its own in colour (the label's, for
// currentColor), for a renderer outside a page; empty where InlineSvg is.
QString StandaloneSvg(const QString& icon, const QString& iconSvg, const QColor& colour);
}  // namespace ButtonIcons
