/*
 * Builds a row without margins holding the locate and clear-filter buttons, with a stretch that
 * keeps them at the left. The panel is the parent of both buttons and deletes them; no click is
 * connected here.
 */
#include "framework/painel_filtro.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace korim {

PainelFiltro::PainelFiltro(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PainelFiltro"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    B_Localizar = new QToolButton(this);
    B_Localizar->setObjectName(QStringLiteral("B_Localizar"));
    B_Localizar->setText(QStringLiteral("Localizar"));
    B_LimparFiltro = new QToolButton(this);
    B_LimparFiltro->setObjectName(QStringLiteral("B_LimparFiltro"));
    B_LimparFiltro->setText(QStringLiteral("Limpar Filtro"));
    layout->addWidget(B_Localizar);
    layout->addWidget(B_LimparFiltro);
    layout->addStretch();
}

} // namespace korim
