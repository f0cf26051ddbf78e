#pragma once

#include <QSqlDatabase>
#include <QString>

namespace korim {

// Credentials of an outside API (user, password, base URL from KORIM_MAT.INTEGRACAO_API) and the
// company's tax number (KORIM_FIS.EMPRESA), read once at construction. Built for one
// authentication and dropped right after; the password is never logged or shown.
class TFMXAutenticacao {
public:
    // Name binding: ADBNAME is a registered Qt SQL connection name. AIDAPI 0 selects the API by
    // ANomeAPI (compared with the upper-cased NOME, so pass it in capitals), any other id by id.
    // Raises "Atenção! URL não informada na API ECOTRACE" when the URL is empty or blank.
    TFMXAutenticacao(const QString& ADBNAME, int ACodigoEmpresa, const QString& ANomeAPI, int AIDAPI);
    // Connection binding: the connection is used, never owned.
    TFMXAutenticacao(const QSqlDatabase& ASQLConnection, int ACodigoEmpresa, const QString& ANomeAPI,
                     int AIDAPI);

    const QString& EMAIL() const { return FEMAIL; }
    void setEMAIL(const QString& v) { FEMAIL = v; }
    const QString& SENHA() const { return FSENHA; }
    void setSENHA(const QString& v) { FSENHA = v; }
    const QString& CNPJ() const { return FCNPJ; }
    void setCNPJ(const QString& v) { FCNPJ = v; }
    const QString& HOST() const { return FHOST; }
    void setHOST(const QString& v) { FHOST = v; }
    const QString& PORTA() const { return FPORTA; }
    void setPORTA(const QString& v) { FPORTA = v; }
    const QString& BASEURL() const { return FBASEURL; }
    void setBASEURL(const QString& v) { FBASEURL = v; }
    const QString& DBNAME() const { return FDBNAME; }
    void setDBNAME(const QString& v);
    const QSqlDatabase& SQLCONNECTION() const { return FSQLConnection; }
    void setSQLCONNECTION(const QSqlDatabase& v);

    // Statement texts, fixed here so each dialect's form can be checked on its own.
    static QString sqlEmpresa();
    static QString sqlCredenciais();
    // Host and port of a base URL: after the first "//" (the whole text without one), up to the
    // first ":" for the host and at most 10 characters after it for the port.
    static void separaHostPorta(const QString& url, QString& host, QString& porta);
    // The tax number with every "/", "-" and "." removed.
    static QString limpaCNPJ(const QString& cgc);

private:
    void carregar(const QSqlDatabase& banco, int ACodigoEmpresa, const QString& ANomeAPI, int AIDAPI);

    QString FEMAIL;
    QString FSENHA;
    QString FCNPJ;
    QString FDBNAME;
    QString FPORTA;
    QString FHOST;
    QString FBASEURL;
    QSqlDatabase FSQLConnection;
    bool FIsDBX = false;
};

} // namespace korim
