#include "host/turno_roteirizado.h"

#include "host/biblioteca_estacao.h"
#include "module/erro.h"

namespace korim::host {

bool executarTurnoRoteirizado(BibliotecaEstacao&, const QString&)
{
    throw Erro(QStringLiteral("turno roteirizado ainda não disponível nesta versão"));
}

} // namespace korim::host
