#pragma once

// A paint device that keeps the texts painted on it, so that a check reads what the user reads:
// the texts as laid out, cut or whole.

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPointF>
#include <QString>

#include <vector>

// One run of text handed to the device: where its baseline starts and how far its letters reach.
struct TrazoTexto
{
    QPointF origen;
    QString texto;
    qreal ancho = 0;
    qreal ascenso = 0;
    qreal descenso = 0;
};

// A device of a given resolution that keeps the texts painted on it and draws nothing.
class DispositivoGrabador : public QPaintDevice
{
public:
    explicit DispositivoGrabador(int dpi)
        : m_dpi(dpi)
    {
    }

    QPaintEngine* paintEngine() const override { return &m_motor; }
    const std::vector<TrazoTexto>& trazos() const { return m_motor.trazos; }

protected:
    int metric(PaintDeviceMetric metrica) const override
    {
        switch (metrica) {
        case PdmWidth:
        case PdmHeight:
            return 12 * m_dpi;
        case PdmWidthMM:
        case PdmHeightMM:
            return 12 * 254 / 10;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return m_dpi;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return 1 << 24;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    class Motor : public QPaintEngine
    {
    public:
        Motor()
            : QPaintEngine(QPaintEngine::AllFeatures)
        {
        }
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
        using QPaintEngine::drawPolygon;
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPath(const QPainterPath&) override {}
        void drawTextItem(const QPointF& p, const QTextItem& item) override
        {
            trazos.push_back({p, item.text(), item.width(), item.ascent(), item.descent()});
        }
        Type type() const override { return QPaintEngine::User; }

        std::vector<TrazoTexto> trazos;
    };

    int m_dpi;
    mutable Motor m_motor;
};
