#pragma once

#include "diagnostico/item_verificacao.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QtGlobal>

namespace korim {
struct ConfiguracaoConexao;
class Dialeto;
class TGlobal_Library;
struct TParametrizacaoPeriferico;
} // namespace korim

namespace korim::diagnostico {

// What to do about a login the server refused, from the driver's text `causa`: peer authentication on
// a socket, a wrong password, no pg_hba.conf line, a missing database or login, a server not reached.
QString correcaoLogin(const QString& causa, const ConfiguracaoConexao& c);

// The login of the settings alone, on the connection `conexao` of the check's own (the caller removes
// it); `login` gets the open connection when it passes.
ItemVerificacao verificarLogin(const TGlobal_Library& dados, const QString& conexao, QSqlDatabase& login);
// The tables the station reads, looked up in the catalog of the login's session (before the role:
// a database without the schema is told apart from a refused role).
ItemVerificacao verificarEsquema(const QSqlDatabase& login, const Dialeto& dialeto);
// KORIM_USER enabled on the login's session with the workstation's role password.
ItemVerificacao verificarPapel(const TGlobal_Library& dados, QSqlDatabase& login);

// What the check needs of the company's parameter row.
struct ParametrosEmpresa {
    qint32 empresa = 0;
    bool imprimeEtiquetaCouro = false;
    QString portaEtiquetaCouro;
};
// The station's own session (as the window opens it) and the company's row of korim_pec.parametros.
ItemVerificacao verificarParametrosEmpresa(TGlobal_Library& dados, ParametrosEmpresa& empresa);
// The workstation's name and its row of korim_pcp.parametro_balanca for the company.
ItemVerificacao verificarEstacao(TGlobal_Library& dados, qint32 empresa, const QString& nome,
                                 TParametrizacaoPeriferico& periferico);

// The tables verificarEsquema looks for, "schema.table" in lower case.
const QStringList& tabelasDaEstacao();

} // namespace korim::diagnostico
