#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

namespace korim::teste {

// What the built korim-admin did: exit status, standard output and standard error.
struct SaidaAdmin {
    int codigo = -1;
    QString saida;
    QString erro;
};
SaidaAdmin executarAdmin(const QStringList& argumentos, const QByteArray& entrada = {});
// The same with standard input on a pseudo-terminal, as someone typing: each answer is typed once
// the program asks (a new question on standard error, echo off). `tela` gets what the terminal
// showed back, so an echoed password would be there.
SaidaAdmin executarAdminNoTerminal(const QStringList& argumentos, const QStringList& respostas,
                                   QByteArray* tela = nullptr);

// A database of the private cluster without anything of the schema (made from template0), dropped
// when it goes.
class BancoVazio {
public:
    BancoVazio();
    ~BancoVazio();
    BancoVazio(const BancoVazio&) = delete;
    BancoVazio& operator=(const BancoVazio&) = delete;
    const QString& nome() const { return nome_; }

private:
    QString nome_;
};

// Superuser statements on any database of the cluster, outside the program's session.
void executarComo(const QString& banco, const QString& sql);
QVariant valorEm(const QString& banco, const QString& sql);
// A digest of the database's structure: columns, indexes, routines and triggers, the version table
// left out. Two databases with the same schema give the same text.
QString estruturaDe(const QString& banco);

// A settings file for korim-admin in `pasta`: the cluster's socket, `banco`, the login; a null
// password leaves the PASSWORD line out.
QString configuracaoAdmin(const QTemporaryDir& pasta, const QString& banco, const QString& usuario,
                          const QString& senha);
// The superuser, who needs no password on the cluster's socket.
QString configuracaoSuperusuario(const QTemporaryDir& pasta, const QString& banco);

} // namespace korim::teste
