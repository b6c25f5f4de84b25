#pragma once

#include <QIcon>

// The icon with a disabled look that shows at a glance: grey and faded, so that a dark icon
// disabled is lighter than a light one enabled (the style's own grey keeps a dark icon dark).
// Every other mode and size is the icon's own, theme and high-resolution pixmaps included.
QIcon IconoDeshabilitado(const QIcon& icono);

// The disabled look of one pixmap: its grey, at a third of its opacity.
QPixmap PixmapDeshabilitado(const QPixmap& pixmap);
