#pragma once

#include "module/configuracao_conexao.h"
#include "tests/support/banco_teste.h"

#include <QString>

namespace korim::teste {

// A login of its own for one test, IN ROLE korim_leitura with a random password; roles belong to
// the whole cluster, so the name is unique and the role is dropped when the object goes.
// `escrita` also grants INSERT on the registrations, which the panel must refuse.
class LoginLeitura {
public:
    explicit LoginLeitura(const BancoTeste& banco, bool escrita = false);
    ~LoginLeitura();
    LoginLeitura(const LoginLeitura&) = delete;
    LoginLeitura& operator=(const LoginLeitura&) = delete;

    const QString& nome() const { return nome_; }
    const QString& senha() const { return senha_; }
    // SERVER NAME, USER NAME, PASSWORD and DRIVER NAME for the test's database with this login.
    QString textoConfiguracao() const;
    ConfiguracaoConexao configuracao() const;

private:
    const BancoTeste& banco_;
    QString nome_;
    QString senha_;
};

// The panel's small day, on the server's CURRENT_DATE (D) and the day before (D-1):
//   lot 10: number 501, schedule 1, order 1; pens of 3 heads (reception of order 1) and 7 heads
//           (a reception of order 2, not counted): 3 heads
//   lot 11: number 502, schedule 2, order 1, 5 heads
//   lot 12: number 503, no schedule, no pens: 0 heads
//   lot 20: number 601, schedule 1, on D-1, 4 heads
// Reasons of disqualification "IDADE" ("Idade fora da faixa") and "SEXO" ("Sexo divergente").
void criaDiaPainel(const BancoTeste& banco);

// A registration; `dataAbate` and `dataRegistro` are SQL expressions (e.g. "CURRENT_DATE",
// "LOCALTIMESTAMP(0) - interval '20 minutes'"), the texts are NULL when empty.
struct RegistroTeste {
    int id = 0;
    int lote = 10;
    int sequencia = 0;
    QString classificacao{};
    QString estacao{};
    QString dataRegistro = QStringLiteral("LOCALTIMESTAMP(0)");
    QString dataAbate = QStringLiteral("CURRENT_DATE");
    QString brinco{};
    QString cracha{};
};
void registra(const BancoTeste& banco, const RegistroTeste& r);
// An anomaly of a registration at a control point ("CAL" or "CUR").
void anota(const BancoTeste& banco, int registro, const QString& motivo,
           const QString& ponto = QStringLiteral("CAL"));
// An integration-log row of the given situation, `quando` an SQL expression.
void registraLog(const BancoTeste& banco, const QString& situacao, const QString& quando);

} // namespace korim::teste
