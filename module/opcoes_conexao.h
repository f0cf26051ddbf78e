#pragma once

#include "module/configuracao_conexao.h"

#include <QString>

class QSqlDatabase;
class QSqlError;

namespace korim {

// What one program asks of its PostgreSQL session besides the settings.
struct PedidoSessao {
    QString nomeAplicacao;     // application_name; empty leaves libpq's
    bool exigeEscrita = false; // with several hosts, keep the one that accepts writes
};

// Sets server, port, database, login and connect options of a QPSQL connection from the settings:
// SERVER NAME, USER NAME, PASSWORD and SSL MODE, SSL ROOT CERT, SSL CERT, SSL KEY. Every program that
// connects from a settings file (the library, the host, the panel, the administrator's program)
// comes through here. Raises korim::Erro naming the setting at fault: a bad SERVER NAME or SSL MODE,
// a certificate or key that is not an absolute path to a file this user can read.
void configurarConexaoPostgres(QSqlDatabase& db, const ConfiguracaoConexao& c, const PedidoSessao& pedido);

// The SSL MODE the session asks for: the one named; verify-full when only SSL ROOT CERT is named (a
// named authority is meant to be checked); else empty, libpq's own default.
QString modoSslPedido(const ConfiguracaoConexao& c);
// The same for people: libpq's default named as libpq takes it (PGSSLMODE, else prefer).
QString modoSslEmUso(const ConfiguracaoConexao& c);

// What the program says of a connection that failed to open: a refusal for TLS reasons named in
// plain words (libpq's text then goes to the log), anything else the driver's own text.
QString mensagemFalhaConexao(const QSqlError& erro, const ConfiguracaoConexao& c);

} // namespace korim
