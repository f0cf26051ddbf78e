#pragma once

#include <QWidget>

class QToolButton;

namespace korim {

// A filter panel: the locate and clear-filter buttons a window's menu items take over (LocalizaFiltro).
class PainelFiltro : public QWidget {
    Q_OBJECT
public:
    explicit PainelFiltro(QWidget* parent = nullptr);

    QToolButton* B_Localizar = nullptr;
    QToolButton* B_LimparFiltro = nullptr;
};

} // namespace korim
