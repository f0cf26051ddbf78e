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

    // Connects and prepares the session; raises ErroBanco with the driver's text.
    void abrir();
    void fechar();
    bool aberta() const;

    // The main connection, connected first when it is closed.
    QSqlDatabase DBXConnection();
    const Dialeto& dialeto() const { return *dialeto_; }

    // "BEGIN KORIM.PKG_KORIM.SET_EMPRESA(:empresa); END;"
    void SetEmpresa(double empresa);

    // How SERVER NAME reads for PostgreSQL: "host[:port]/database"; host may be a socket folder.
    struct EnderecoPostgres {
        QString host;
        int porta = 5432;
        QString banco;
    };
    static EnderecoPostgres interpretarServidorPostgres(const QString& serverName);

private:
    void prepararSessao(QSqlDatabase& db);

    ConfiguracaoConexao configuracao_;
    std::unique_ptr<Dialeto> dialeto_;
    QString nomeConexao_;
};

} // namespace korim
