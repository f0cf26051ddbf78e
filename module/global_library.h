#pragma once

#include "module/configuracao_conexao.h"
#include "module/dialeto.h"

#include <QObject>
#include <QSqlDatabase>
#include <memory>

namespace korim {

// The shared data module: holds the one main connection every statement of the module runs on.
// It connects on demand, prepares each new session (role, national-language settings, company)
// and auto-commits outside the explicit transactions of the confirm step.
class TGlobal_Library : public QObject {
    Q_OBJECT
public:
    explicit TGlobal_Library(QObject* parent = nullptr);
    ~TGlobal_Library() override;

    // Replaces the connection settings; an open connection is closed first.
    void configurar(const ConfiguracaoConexao& configuracao);
    const ConfiguracaoConexao& configuracao() const { return configuracao_; }

    // Connects and prepares the session; raises ErroBanco with the driver's text, ErroConexao when a
    // session existed before and cannot be opened again.
    void abrir();
    void fechar();
    bool aberta() const;

    // The login alone, on a connection of its own named `nomeConexao` (the caller removes it): the
    // workstation check tells a refused login from a refused role. Raises ErroBanco.
    QSqlDatabase entrar(const QString& nomeConexao) const;
    // For the login's line of the workstation check: " — AVISO: conexão sem criptografia (SSL
    // MODE=…)…" when the session `db` crosses the network unencrypted, else empty (encrypted, a local
    // socket, or a server that cannot tell).
    QString avisoCriptografia(const QSqlDatabase& db) const;
    // The session's first step: KORIM_USER enabled with the role password (see lerSenhaPapel).
    void habilitarPapel(QSqlDatabase& db, const QString& senhaPapel) const;

    // The main connection, connected first when it is closed.
    QSqlDatabase DBXConnection();
    const Dialeto& dialeto() const { return *dialeto_; }

    // "BEGIN KORIM.PKG_KORIM.SET_EMPRESA(:empresa); END;"
    void SetEmpresa(double empresa);

private:
    // Driver, address and login of the settings; raises ErroBanco when the driver is missing.
    void configurarConexao(QSqlDatabase& db) const;
    void prepararSessao(QSqlDatabase& db, const QString& senhaPapel);

    ConfiguracaoConexao configuracao_;
    std::unique_ptr<Dialeto> dialeto_;
    QString nomeConexao_;
    bool jaAberta_ = false; // a session existed: failing to open again means the server is away
};

} // namespace korim
