#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace korim::admin {

// One step of the schema: one of the package's SQL files, run whole, once, in name order.
struct PassoEsquema {
    QString nome;   // the file's name without ".sql": "10_pecuaria"
    int numero = 0; // the leading digits of the name
    QString texto;
    QString soma; // SHA-256 of the text, in hex: tells a recorded step from a changed file

    static PassoEsquema de(const QString& nome, const QString& texto);
};

// The steps this program carries (its release's sql/postgresql), in name order.
QList<PassoEsquema> passosDoPrograma();

// The steps the schema had before the database recorded its version: a database without the
// record is recognised by what these steps left in it. Later steps are always recorded.
QStringList passosAnterioresAoRegistro();

// What a step creates that can be looked for in the catalog: tables, views, sequences and indexes
// ("schema.name") and added columns ("schema.table.column").
struct ObjetosPasso {
    QStringList exigidos;  // created without IF NOT EXISTS / OR REPLACE: running the step again fails
    QStringList opcionais; // created only when missing: running the step again is harmless
};
ObjetosPasso objetosDoPasso(const QString& texto);

} // namespace korim::admin
