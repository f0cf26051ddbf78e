#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QtGlobal>

namespace korim::host {

// The station's own fields of a message, empty where not known (before the library has chosen a
// station, a lot or a sequence).
struct CamposEstacao {
    QString estacao;
    QString lote;
    QString sequencia;
};

// The fields as the library last set them on the application object (module/campos_registro.h);
// none outside the application's thread or without an application.
CamposEstacao camposEstacaoAtuais();

// Syslog priority of a Qt message type (debug 7, info 6, warning 4, critical 3, fatal 2).
int prioridadeDiario(QtMsgType tipo);

// The journal fields of one message, "NAME=value" in UTF-8: MESSAGE, PRIORITY, SYSLOG_IDENTIFIER,
// CODE_FILE/CODE_LINE/CODE_FUNC when the build records them, KORIM_ESTACAO, KORIM_LOTE and
// KORIM_SEQUENCIA when known.
QList<QByteArray> camposDiario(QtMsgType tipo, const QMessageLogContext& contexto, const QString& mensagem,
                               const CamposEstacao& campos);

// The one line written to standard error where no journal takes the message: time, level,
// identifier, message (its line ends escaped) and the known fields in brackets.
QByteArray linhaErroPadrao(const QDateTime& quando, QtMsgType tipo, const QMessageLogContext& contexto,
                           const QString& mensagem, const CamposEstacao& campos);

enum class DestinoRegistro {
    automatico, // the journal when its socket exists and KORIM_LOG is not "stderr"; standard error
                // otherwise or when a send fails
    erroPadrao,
};
// Installs the process's message handler; returns the one it replaces.
QtMessageHandler instalarRegistroDiario(DestinoRegistro destino = DestinoRegistro::automatico);

} // namespace korim::host
