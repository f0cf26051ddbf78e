#pragma once

#include "host/configuracao_host.h"

#include <QDate>
#include <QList>
#include <QString>

namespace korim::host {

// One slaughter registration as the shift's summary shows it.
struct RegistroResumo {
    qint64 idRegistroAbate = 0;
    qint64 sequenciaAbate = 0;
    QString numeroBrinco;
    QString sexo;
    QString resultadoClassificacao;
};

// The host's own read-only connection, opened from the same settings as the library's, to list
// what the shift wrote. The session enables the application role (its password is the
// workstation's setting) and then only reads.
class LeituraRegistros {
public:
    // Raises korim::Erro with the driver's text when the connection or the role fails.
    explicit LeituraRegistros(const ConfiguracaoHost& configuracao);
    ~LeituraRegistros();
    LeituraRegistros(const LeituraRegistros&) = delete;
    LeituraRegistros& operator=(const LeituraRegistros&) = delete;

    // The newest registration id now (0 when there is none): rows above it are the shift's.
    qint64 maiorIdRegistro();
    QDate dataServidor();
    // The registrations of a slaughter date and company, in sequence order.
    QList<RegistroResumo> registrosDoDia(const QDate& data, double empresa);

private:
    QString nomeConexao_;
};

} // namespace korim::host
