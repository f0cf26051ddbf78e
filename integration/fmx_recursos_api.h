#pragma once

#include <QSqlDatabase>
#include <QString>

namespace korim {

// The registry of an API's resources (KORIM_MAT.INTEGRACAO_RECURSO): each resource's address by
// its name, and the id of the resource last looked up, which the integration log records.
class TFMXRecursosAPI {
public:
    // Name binding (ADBNAME: a registered Qt SQL connection name). AIDAPI 0 finds the API by
    // ANomeAPI without regard to letter case; any other id finds it by id whatever its name.
    TFMXRecursosAPI(const QString& ADBNAME, const QString& ANomeAPI, int AIDAPI);
    // Connection binding: the connection is used, never owned.
    TFMXRecursosAPI(const QSqlDatabase& ASQLConnection, const QString& ANomeAPI, int AIDAPI);
    ~TFMXRecursosAPI();
    TFMXRecursosAPI(const TFMXRecursosAPI&) = delete;
    TFMXRecursosAPI& operator=(const TFMXRecursosAPI&) = delete;

    const QString& DBNAME() const { return FDBNAME; }
    void setDBNAME(const QString& v) { FDBNAME = v; }
    const QString& NOMEAPI() const { return FNOMEAPI; }
    void setNOMEAPI(const QString& v) { FNOMEAPI = v; }
    int ULTIMOIDINTEGRACAO() const { return FULTIMOIDINTEGRACAO; }
    void setULTIMOIDINTEGRACAO(int v) { FULTIMOIDINTEGRACAO = v; }

    // Each returns the trimmed address of its resource; a resource that is missing or blank
    // raises "<name> , Recurso não encontrado/não cadastrado".
    QString EnviaCorrelacionamentoAbate();
    QString SolicitaCodigoBarras();
    QString EscalaAbate();
    QString EnviaClassificacaoAbate();
    QString AtualizaPesoResgate();
    QString AtualizaPeso();
    QString CancelaPeso();
    QString CancelaPesoMorto();
    // The resource is registered as "ConsultaSequencial".
    QString ConsultaSequencialIA();

    // The lookup statement as composed for an API name and id (name quoted as a literal).
    static QString sqlBusca(const QString& ANomeAPI, int AIDAPI);

private:
    QString LocalizaRecurso(const QString& ANomeRecurso);

    QSqlDatabase FSQLConnection;
    bool FIsDBX = false;
    QString FDBNAME;
    QString FNOMEAPI;
    int FULTIMOIDINTEGRACAO = 0;
    QString FSql;
};

} // namespace korim
