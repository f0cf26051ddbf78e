#pragma once

#include "module/configuracao_conexao.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace korim {
class Dialeto;
}

namespace korim::painel {

// The tables the panel reads, and nothing else: its login must be able to read them and must not be
// able to change any of them.
QStringList tabelasLidasPeloPainel();

// The panel's own PostgreSQL session: opened read-only, with the login's rights checked. When the
// server drops it, the next statement (through Consulta) opens it again the same way.
class ConexaoPainel {
public:
    static constexpr int kEsperaPadraoMs = 2000;
    // Opens the session; raises ErroBanco when the server refuses, korim::Erro when the login may
    // change anything (a table, a column, a sequence, a schema it owns: its own rights or those of any
    // role it is a member of) or may not read a table the panel reads. No statement of the session
    // runs, nor waits for a lock, longer than `esperaMaximaMs`: a table locked elsewhere cannot hold
    // the panel.
    explicit ConexaoPainel(const ConfiguracaoConexao& configuracao, int esperaMaximaMs = kEsperaPadraoMs);
    ~ConexaoPainel();
    ConexaoPainel(const ConexaoPainel&) = delete;
    ConexaoPainel& operator=(const ConexaoPainel&) = delete;

    QSqlDatabase db() const;
    const QString& nome() const { return nome_; }
    // The panel's server is PostgreSQL's.
    static const Dialeto* dialeto();

private:
    void abrir();
    bool perdida() const;

    ConfiguracaoConexao configuracao_;
    int esperaMaximaMs_;
    QString nome_;
    bool jaAberta_ = false;
};

} // namespace korim::painel
