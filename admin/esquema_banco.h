#pragma once

#include "admin/erros_admin.h"
#include "admin/passos_esquema.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <functional>

namespace korim::admin {

struct PassoRegistrado {
    QString nome;
    QString soma;
    QString modo; // "aplicado": run by korim-admin; "adotado": found in a database of before the record
    QDateTime quando;
};

// What the database holds of the schema, read without changing anything.
struct EstadoEsquema {
    bool registrado = false;            // the version table is there
    QList<PassoRegistrado> registrados; // in name order
    QStringList desconhecidos;          // recorded steps the program does not carry: the database is newer
    QStringList alterados;              // recorded steps whose text is not this program's
    QStringList pendentes;              // the program's steps still to run, in name order
    // Without the table: the earlier steps whose objects are all there (to be adopted), and those
    // with only part of them that cannot simply run again ("30_etiquetas (falta x.y)").
    QStringList encontrados;
    QStringList parciais;
    bool algumObjeto = false; // anything of the schema there, recorded or not

    bool vazio() const { return !registrado && !algumObjeto; }
    QString ultimo() const { return registrados.isEmpty() ? QString() : registrados.last().nome; }
};

// The schema's steps on one database (PostgreSQL): each runs once, in its own transaction, and is
// recorded in korim.versao_esquema with its checksum. One administrator at a time.
class EsquemaBanco {
public:
    using Relato = std::function<void(const QString&)>;
    // `relato` gets one line, in Portuguese, for each thing done.
    EsquemaBanco(QSqlDatabase db, QList<PassoEsquema> passos, QString versaoPrograma, Relato relato);

    EstadoEsquema estado() const;
    // Creates the schema in a database without any of it. Raises ErroRecusa, or ErroBanco when a
    // step fails (that step undone, the earlier ones kept).
    void instalar();
    // Runs the steps the database lacks; a database of before the record has the steps it already
    // holds adopted first. Raises ErroRecusa or ErroBanco as instalar.
    void atualizar();
    // The program's and the database's versions, one line each, and what is pending.
    QStringList versao() const;

private:
    class Trava;
    void criarRegistro() const;
    void aplicar(const PassoEsquema& passo) const;
    void registrar(const PassoEsquema& passo, const QString& modo) const;
    const PassoEsquema* passo(const QString& nome) const;

    QSqlDatabase db_;
    QList<PassoEsquema> passos_;
    QString versaoPrograma_;
    Relato relato_;
};

} // namespace korim::admin
