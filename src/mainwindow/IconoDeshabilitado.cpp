/*
 * Wraps an icon in an engine that passes requests on to it, except that Disabled pixmaps are made
 * here from the Normal one. Painting and both pixmap calls meet in scaledPixmap, where the mode is
 * decided and PixmapDeshabilitado does the pixel work. The QIcon that IconoDeshabilitado returns
 * owns the engine.
 */
#include "mainwindow/IconoDeshabilitado.h"

#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPaintDevice>
#include <QPixmap>

namespace {

// Gives the wrapped icon's pixmaps, with PixmapDeshabilitado of its normal one for Disabled.
class MotorDeshabilitado : public QIconEngine
{
public:
    explicit MotorDeshabilitado(QIcon icono)
        : m_icono(std::move(icono))
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal escala = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap imagen = scaledPixmap(rect.size() * escala, mode, state, escala);
        imagen.setDevicePixelRatio(escala);
        painter->drawPixmap(rect, imagen);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    // `size` in device pixels, as QIcon asks for it.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        // QIcon::pixmap with a scale takes a logical size: 48x48 at scale 2 asks for 24x24. A
        // scale of 0 leaves the size as it is.
        const QSize logico = scale > 0 ? size / scale : size;
        if (mode != QIcon::Disabled)
            return m_icono.pixmap(logico, scale, mode, state);
        return PixmapDeshabilitado(m_icono.pixmap(logico, scale, QIcon::Normal, state));
    }

    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return m_icono.actualSize(size, mode, state);
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        // Disabled pixmaps come from the Normal ones, so those sizes are given.
        return m_icono.availableSizes(mode == QIcon::Disabled ? QIcon::Normal : mode, state);
    }

    QString iconName() override { return m_icono.name(); }
    bool isNull() override { return m_icono.isNull(); }
    QIconEngine* clone() const override { return new MotorDeshabilitado(m_icono); }

private:
    QIcon m_icono;
};

} // namespace

QPixmap PixmapDeshabilitado(const QPixmap& pixmap)
{
    // This format is not premultiplied, so the colours can be replaced without regard to alpha.
    QImage imagen = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < imagen.height(); ++y) {
        auto* fila = reinterpret_cast<QRgb*>(imagen.scanLine(y));
        for (int x = 0; x < imagen.width(); ++x) {
            const int gris = qGray(fila[x]);
            // Integer division: an opaque 255 becomes 85, and a transparent pixel stays at 0.
            fila[x] = qRgba(gris, gris, gris, qAlpha(fila[x]) / 3);
        }
    }
    QPixmap resultado = QPixmap::fromImage(imagen);
    resultado.setDevicePixelRatio(pixmap.devicePixelRatio());
    return resultado;
}

QIcon IconoDeshabilitado(const QIcon& icono)
{
    return QIcon(new MotorDeshabilitado(icono));
}
