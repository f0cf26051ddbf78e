#pragma once

#include <QFlags>
#include <QList>
#include <QString>
#include <QStringList>

class QSqlRecord;

namespace korim {

// What a field contributes to the update statements generated for an in-memory list.
enum class FlagProvedor { pfInUpdate = 0x1, pfInWhere = 0x2, pfInKey = 0x4, pfHidden = 0x8 };
Q_DECLARE_FLAGS(FlagsProvedor, FlagProvedor)
Q_DECLARE_OPERATORS_FOR_FLAGS(FlagsProvedor)

struct CampoProvedor {
    QString nome;
    FlagsProvedor flags = FlagsProvedor(FlagProvedor::pfInUpdate) | FlagProvedor::pfInWhere;
    bool obrigatorio = false;
};

// The fields of a result set with their provider flags, in field order.
class CamposProvedor {
public:
    CamposProvedor() = default;
    explicit CamposProvedor(const QStringList& nomes);
    static CamposProvedor deRegistro(const QSqlRecord& registro);

    QList<CampoProvedor>& campos() { return campos_; }
    const QList<CampoProvedor>& campos() const { return campos_; }
    // By name without regard to case; raises Erro "Campo 'X' não encontrado" for an unknown name.
    CampoProvedor& campo(const QString& nome);
    const CampoProvedor& campo(const QString& nome) const;

    // "UPDATE tabela SET "a" = :a, ... WHERE "k" = :OLD_k AND ..." from the flags: SET takes the
    // pfInUpdate fields, WHERE the pfInWhere ones. Identifiers are quoted.
    QString comandoUpdate(const QString& tabela) const;

private:
    QList<CampoProvedor> campos_;
};

} // namespace korim
