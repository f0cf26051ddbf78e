#pragma once

#include "module/consulta.h"

#include <QObject>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <map>
#include <memory>

namespace korim {

// Statements of the service report kept prepared for as long as their connection lives. The report's
// objects last one report, but a station reports every animal: preparing and dropping the same
// statements each time would cost two round trips apiece. The statements belong to the connection's
// driver and go with it; a session opened again prepares them again, as any kept statement.
class ConsultasDaConexao : public QObject {
public:
    // The statement `sql` of the connection, prepared on first use. Bind every parameter before
    // running it, and close it when done: the next user gets it as it is.
    static Consulta& preparada(const QSqlDatabase& banco, const QString& sql) {
        QSqlDriver* driver = banco.driver();
        auto* consultas =
            static_cast<ConsultasDaConexao*>(driver->findChild<QObject*>(nome(), Qt::FindDirectChildrenOnly));
        if (!consultas)
            consultas = new ConsultasDaConexao(driver);
        std::unique_ptr<Consulta>& q = consultas->consultas_[sql];
        if (!q) {
            auto nova = std::make_unique<Consulta>(banco);
            nova->preparar(sql);
            q = std::move(nova);
        }
        return *q;
    }

private:
    explicit ConsultasDaConexao(QSqlDriver* driver) : QObject(driver) { setObjectName(nome()); }
    static QString nome() { return QStringLiteral("korim-consultas-da-conexao"); }

    std::map<QString, std::unique_ptr<Consulta>> consultas_;
};

} // namespace korim
