#pragma once

#include "diagnostico/item_verificacao.h"

#include <QtGlobal>

namespace korim {
class TGlobal_Library;
}

namespace korim::diagnostico {

// The traceability service, when the integration is configured (its API row exists): one sign-in
// with the credentials stored for the company, as the confirm step makes before a report.
ItemVerificacao verificarServico(TGlobal_Library& dados, qint32 empresa);

} // namespace korim::diagnostico
