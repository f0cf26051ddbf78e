#pragma once

#include "diagnostico/item_verificacao.h"
#include "labels/canal_impressora.h"

#include <QString>

namespace korim {
struct ParametrosLeitor;
}

namespace korim::diagnostico {

// Opens the reader's port with the record's settings, and closes it at once.
ItemVerificacao verificarLeitor(const QString& nome, const ParametrosLeitor& leitor);
// Opens the printer channel of the port as a label would, writes nothing and closes it (a queue's
// empty job is cancelled; a plain file that did not exist is not left behind).
ItemVerificacao verificarPortaImpressao(const QString& nome, const QString& porta, DestinoPorta destino);

} // namespace korim::diagnostico
