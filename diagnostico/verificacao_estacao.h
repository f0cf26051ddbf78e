#pragma once

#include "diagnostico/item_verificacao.h"

#include <QList>
#include <QString>

namespace korim::diagnostico {

// Everything a station needs, tested without opening its window, one item each, in this order:
// login, schema, role, the company's and the station's rows, the readers, the printers, the service.
// Each item runs when what it needs passed; one that cannot says what it depends on. `configuracao`
// is the settings text as the host hands it to DBSyncXE; empty when the host could not read its
// file (the database's items then wait on it, the printers are checked all the same).
QList<ItemVerificacao> verificarEstacao(const QString& configuracao);

} // namespace korim::diagnostico
