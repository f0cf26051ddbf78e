#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <functional>

namespace korim {

// A query on the main connection that raises ErroBanco with the driver's text when a statement fails.
// Prepare once, bind, run as often as needed; a window keeps one per documented Q_ member.
class Consulta {
public:
    explicit Consulta(const QSqlDatabase& db);
    Consulta(Consulta&& outra) noexcept;
    Consulta& operator=(Consulta&& outra) noexcept;
    Consulta(const Consulta&) = delete;
    Consulta& operator=(const Consulta&) = delete;
    ~Consulta();

    void preparar(const QString& sql);
    const QString& sql() const { return sql_; }
    // Binds :nome (given without the colon). A null of a typed QVariant stays typed.
    void vincular(const QString& nome, const QVariant& valor);
    void executar();
    // preparar + executar, for one-off statements without parameters.
    void executar(const QString& sql);

    bool proximo() { return query_.next(); }
    bool primeiro() { return query_.first(); }
    bool ativa() const { return query_.isActive(); }
    void fechar() { query_.finish(); }
    // Column by name (without regard to case), converted by the column type rules.
    QVariant valor(const QString& coluna) const;
    QVariant valor(int indice) const;
    int indiceColuna(const QString& coluna) const;
    QSqlQuery& query() { return query_; }

private:
    friend void liberarConsultas(const QString& nomeConexao);
    void reprepararSeReconectada();
    bool sessaoPerdida() const;
    [[noreturn]] void falharExecucao(const QSqlError& erro) const;

    QSqlQuery query_;
    QString sql_;
    QString conexao_;
    int geracao_ = 0;
    bool preparada_ = false;
    QList<QPair<QString, QVariant>> vinculos_;
};

// Closes a statement when its user is done with it, whichever way: a kept statement is found by the
// next user as this one left it, and an open cursor holds its rows on the server.
class FechaConsultaAoSair {
public:
    explicit FechaConsultaAoSair(Consulta& q) : q_(q) {}
    ~FechaConsultaAoSair() { q_.fechar(); }
    FechaConsultaAoSair(const FechaConsultaAoSair&) = delete;
    FechaConsultaAoSair& operator=(const FechaConsultaAoSair&) = delete;

private:
    Consulta& q_;
};

// Each successful (re)connection of a named connection starts a new generation: statements prepared
// on an earlier session are prepared again on the new one before they run.
int geracaoConexao(const QString& nomeConexao);
void novaGeracaoConexao(const QString& nomeConexao);

// How a named connection is opened again (with its session prepared) after the server dropped it,
// and how to tell that it did; the owner of the connection registers both and removes them before
// it goes. A statement that finds its
// session lost outside a transaction opens it again and runs once more; inside a transaction it
// fails, since what the transaction did is gone with the session.
void registrarReabertura(const QString& nomeConexao, std::function<void()> reabrir,
                         std::function<bool()> perdida);
void removerReabertura(const QString& nomeConexao);
// Lets go of every statement prepared on the connection's lost session, before a new session opens:
// the driver frees a statement on whatever session the connection has at that moment, and on a new
// one that failure would abort the transaction it runs in.
void liberarConsultas(const QString& nomeConexao);

// Reads a column value by the connection's type rules: decimals with scale become doubles, narrow
// decimals without scale become 16 or 32-bit integers, dates become timestamps.
QVariant mapearValor(const QVariant& bruto, int precisao, int escala);

// Rolls back unless committed; a failed begin or commit raises with the driver's text (a failed
// commit always says why). While it is open, a lost session is the transaction's failure.
class Transacao {
public:
    explicit Transacao(const QSqlDatabase& db);
    ~Transacao();
    Transacao(const Transacao&) = delete;
    Transacao& operator=(const Transacao&) = delete;
    void confirmar();
    void desfazer();

private:
    void encerrar();

    QSqlDatabase db_;
    bool aberta_ = false;
};

} // namespace korim
