#pragma once

// Style of one check box or radio button whose indicator and label spacing follow the font
// modulator. Built over a fresh style of the application's kind, never over a widget's current
// style: QProxyStyle owns its base, and the application's style must outlive any proxy.

#include <QProxyStyle>

class DStyleProxyPourCtrl : public QProxyStyle
{
    Q_OBJECT

public:
    // A base made by QStyleFactory after the application style's name; the proxy belongs to
    // `controle` (when given) and goes with it.
    explicit DStyleProxyPourCtrl(QWidget* controle = nullptr);
    ~DStyleProxyPourCtrl() override;

    // The six indicator and label-spacing metrics divided by the modulator (truncated); the
    // others as the base gives them.
    int pixelMetric(PixelMetric metrique, QStyleOption const* option = nullptr,
                    QWidget const* widget = nullptr) const override;
};
