#pragma once

#include "admin/campos_admin.h"
#include "admin/logins.h"

#include <QSqlDatabase>
#include <QStringList>
#include <functional>
#include <optional>

namespace korim::admin {

// What the command line asks, every value checked before any connection.
struct Pedido {
    enum class Comando {
        ajuda,
        versao,
        esquema,
        empresaMostrar,
        empresaDefinir,
        estacaoListar,
        estacaoAdicionar,
        estacaoAlterar,
        estacaoRemover,
        papelSenha,
        loginCriar,
    };
    Comando comando = Comando::ajuda;
    QString arquivoConfiguracao; // --settings; empty: the usual places
    QString acaoEsquema;         // instalar, atualizar or versao
    std::optional<qint32> empresa;
    QString nome; // the workstation's (upper case) or the login's
    QList<Atribuicao> atribuicoes;
    PapelLogin papel = PapelLogin::estacao;
};

// `argumentos` as the program got them, its own name first. Raises ErroUso for a wrong command
// line, ErroValor for a value the command does not take.
Pedido interpretarLinha(const QStringList& argumentos);

// The usage, in Portuguese.
QString textoAjuda();

// Runs a request that needs the database on an open session; `relato` gets each line to print.
// New passwords are read here, after the connection. Raises ErroValor, ErroRecusa or ErroBanco.
void executarPedido(const Pedido& pedido, const QSqlDatabase& db, const QString& versaoPrograma,
                    const std::function<void(const QString&)>& relato);

} // namespace korim::admin
