#pragma once

#include "module/configuracao_conexao.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace korim::painel {

// The tables the panel reads, and nothing else: its login must be able to read them and must not be
// able to change any of them.
QStringList tabelasLidasPeloPainel();

// The panel's own PostgreSQL session: opened read-only, with the login's rights checked. When the
// server drops it, the next statement (through Consulta) opens it again the same way.
class ConexaoPainel {
public:
    // Opens the session; raises ErroBanco when the server refuses, korim::Erro when the login may
    // write to (or may not read) a table the panel reads.
    explicit ConexaoPainel(const ConfiguracaoConexao& configuracao);
    ~ConexaoPainel();
    ConexaoPainel(const ConexaoPainel&) = delete;
    ConexaoPainel& operator=(const ConexaoPainel&) = delete;

    QSqlDatabase db() const;
    const QString& nome() const { return nome_; }

private:
    void abrir();
    bool perdida() const;

    ConfiguracaoConexao configuracao_;
    QString nome_;
    bool jaAberta_ = false;
};

} // namespace korim::painel
