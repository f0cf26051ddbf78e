#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace korim {

class Consulta;
class TGlobal_Library;

// One bind value of a layout's data statement.
struct TParametrosEtiqueta {
    QString nome;        // compared without regard to case
    QVariant valor;      // any scalar, or null
    QMetaType tipoDados; // type the value is bound with; an invalid type binds the value as it is
};

// The bind values of one label print. Owns its records.
class TParametrosEtiquetaList {
public:
    int Add(std::unique_ptr<TParametrosEtiqueta> Value);
    int Add(TParametrosEtiqueta Value) {
        return Add(std::make_unique<TParametrosEtiqueta>(std::move(Value)));
    }
    TParametrosEtiqueta* Get(int Index) const { return itens_.at(std::size_t(Index)).get(); }
    // The first record, from index 0, whose name equals ParamName once both are upper-cased; none
    // when no record matches.
    TParametrosEtiqueta* GetParam(const QString& ParamName) const;
    int Count() const { return int(itens_.size()); }

    // Prints layout idLayoutExp (a template layout) to the port: one label per row of its data
    // statement. True when every row was sent; failures raise.
    bool Imprimir(TGlobal_Library& db, const QString& porta, double idLayoutExp);

private:
    std::vector<std::unique_ptr<TParametrosEtiqueta>> itens_;
};

// A label's data statement with a value for each parameter it declares (what the station hands the
// printing routines).
struct ComandoEtiqueta {
    QString sql;
    std::vector<TParametrosEtiqueta> parametros;
};

// The named bind parameters a statement declares (":NOME"), each spelling once, in order of first
// appearance. Read as the database layer reads them: not inside quotes, not the "::" of a cast.
QStringList parametrosDeclarados(const QString& sql);

// The record's value in the record's type; null stays null, of that type.
QVariant valorComTipo(const TParametrosEtiqueta& parametro);

// Binds every parameter of the command on a query prepared with its statement.
void vincularComando(Consulta& consulta, const ComandoEtiqueta& comando);

} // namespace korim
