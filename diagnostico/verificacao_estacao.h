#pragma once

#include "diagnostico/item_verificacao.h"

#include <QList>
#include <QString>

namespace korim::diagnostico {

// Everything a station needs, tested without opening its window, one item each, in this order:
// login, schema, role, the company's and the station's rows, the readers, the printers, the service.
// An item that needs one which failed is not verified. `configuracao` is the settings text as the host
// hands it to DBSyncXE.
QList<ItemVerificacao> verificarEstacao(const QString& configuracao);

} // namespace korim::diagnostico
