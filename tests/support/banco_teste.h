#pragma once

#include "module/configuracao_conexao.h"
#include "module/global_library.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <gtest/gtest.h>
#include <memory>

namespace korim::teste {

// The private cluster started by the test run (socket folder and TCP port).
struct Cluster {
    QString socket;
    int porta = 0;
    static const Cluster& atual();
};

// A fresh copy of the schema template for one test or fixture, dropped when it goes.
class BancoTeste {
public:
    BancoTeste();
    ~BancoTeste();
    BancoTeste(const BancoTeste&) = delete;
    BancoTeste& operator=(const BancoTeste&) = delete;

    const QString& nome() const { return nome_; }
    // Settings text as the host hands it to DBSyncXE.
    QString textoConfiguracao(const QString& empresa = QStringLiteral("1")) const;
    ConfiguracaoConexao configuracao(const QString& empresa = QStringLiteral("1")) const;
    // A main connection opened on this database (role, language settings and company applied).
    std::unique_ptr<TGlobal_Library> conectar(const QString& empresa = QStringLiteral("1")) const;

    // Superuser statements for arranging data and reading it back, outside the module's session.
    void admin(const QString& sql) const;
    QVariant adminValor(const QString& sql) const;

private:
    QString nome_;
    QString conexaoAdmin_;
};

// Test base with a fresh database and the main connection open on it (company 1).
class TesteComBanco : public ::testing::Test {
protected:
    void SetUp() override { db = banco.conectar(); }
    void TearDown() override { db.reset(); }
    BancoTeste banco;
    std::unique_ptr<TGlobal_Library> db;
};

// Loads the demo slaughter day (sql/demo, in name order) into the test's database.
void carregaDemo(const BancoTeste& banco);

// Login used by the tests, the one scripts/pg-cluster.sh creates.
QString usuarioTeste();
QString senhaTeste();

} // namespace korim::teste
