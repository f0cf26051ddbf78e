/*
 * Brings a database's schema up to the program's ordered list of steps and keeps a row for each
 * step in korim.versao_esquema. instalar and atualizar both take the Trava lock, read the
 * situation through estado, refuse what they cannot handle, and only then let aplicar run the
 * steps in list order. Each step has its own transaction, shared with its row, so after a failure
 * atualizar can go on from the steps recorded. versao only reads and takes no lock. The list of
 * steps must not be empty, because the messages use its last one.
 */
#include "admin/esquema_banco.h"

#include "module/consulta.h"
#include "module/dialeto.h"

#include <QVariant>
#include <algorithm>
#include <memory>

namespace korim::admin {

namespace {
// Any number will do as long as it is always this one: the session lock of schema changes.
constexpr qint64 kTravaEsquema = 7'415'028;

// A whole file of statements in the session's open transaction, each one's failure seen.
void executarTexto(const QSqlDatabase& db, const QString& texto) {
    Dialeto::paraDriver(db.driverName())->executarTexto(db, texto);
}

// A name in three parts, schema.table.column, goes to the column query; any other, such as
// "korim.versao_esquema", is looked up as a relation. The caller prepares both queries once and
// lends them for each lookup.
bool existe(Consulta& relacao, Consulta& coluna, const QString& objeto) {
    const QStringList partes = objeto.split(u'.');
    Consulta& q = partes.size() == 3 ? coluna : relacao;
    if (partes.size() == 3) {
        q.vincular(QStringLiteral("tabela"), partes[0] + u'.' + partes[1]);
        q.vincular(QStringLiteral("coluna"), partes[2]);
    } else {
        q.vincular(QStringLiteral("nome"), objeto);
    }
    q.executar();
    FechaConsultaAoSair fecha(q);
    // No row counts as absent, the same as a false.
    return q.proximo() && q.valor(0).toBool();
}
} // namespace

// Held from before the state is read until the command ends: two administrators never interleave.
class EsquemaBanco::Trava {
public:
    explicit Trava(const QSqlDatabase& db) : q_(db) {
        // The "try" form answers at once instead of waiting for the other administrator. The lock
        // belongs to the session and not to a transaction, so it lasts through the separate
        // commits of the steps.
        q_.preparar(QStringLiteral("SELECT pg_try_advisory_lock(:chave)"));
        q_.vincular(QStringLiteral("chave"), kTravaEsquema);
        q_.executar();
        FechaConsultaAoSair fecha(q_);
        // Throwing from the constructor means the destructor never runs, so a lock that was not
        // obtained is not released either.
        if (!q_.proximo() || !q_.valor(0).toBool())
            throw ErroRecusa(
                QString::fromUtf16(u"Outro korim-admin está mudando o esquema deste banco agora; "
                                   u"tente de novo quando ele terminar."));
    }
    ~Trava() {
        // An exception leaving a destructor would end the program, so a failed unlock is only
        // logged.
        try {
            q_.preparar(QStringLiteral("SELECT pg_advisory_unlock(:chave)"));
            q_.vincular(QStringLiteral("chave"), kTravaEsquema);
            q_.executar();
            q_.fechar();
        } catch (const Erro& e) {
            // The server lets go of it with the session anyway.
            qWarning("korim-admin: trava do esquema não liberada: %s", qUtf8Printable(e.mensagem()));
        }
    }
    Trava(const Trava&) = delete;
    Trava& operator=(const Trava&) = delete;

private:
    Consulta q_;
};

// Only stores what it is given; the database is first touched by the public operations. `relato`
// is called without a test, so it must be callable.
EsquemaBanco::EsquemaBanco(QSqlDatabase db, QList<PassoEsquema> passos, QString versaoPrograma, Relato relato)
    : db_(std::move(db)), passos_(std::move(passos)), versaoPrograma_(std::move(versaoPrograma)),
      relato_(std::move(relato)) {}

// Names are compared exactly, case included. The pointer leads into passos_, and nullptr means the
// program does not know the step.
const PassoEsquema* EsquemaBanco::passo(const QString& nome) const {
    for (const PassoEsquema& p : passos_)
        if (p.nome == nome)
            return &p;
    return nullptr;
}

// Changes nothing in the database. With the record table present its rows decide; without it, the
// steps are recognised by the objects found in the database.
EstadoEsquema EsquemaBanco::estado() const {
    EstadoEsquema e;
    Consulta relacao(db_);
    // to_regclass gives NULL for a name that does not exist, where a cast to regclass would raise
    // an error and abort an open transaction.
    relacao.preparar(QStringLiteral("SELECT to_regclass(CAST(:nome AS text)) IS NOT NULL"));
    Consulta coluna(db_);
    // A dropped column keeps its row in pg_attribute, and system columns have numbers below 1, so
    // both are filtered out. If the table is missing, attrelid is compared with NULL and the
    // answer is simply false.
    coluna.preparar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM pg_attribute WHERE attrelid = "
                                   "to_regclass(CAST(:tabela AS text)) AND attname = :coluna AND attnum > 0 "
                                   "AND NOT attisdropped)"));
    e.registrado = existe(relacao, coluna, QStringLiteral("korim.versao_esquema"));
    if (e.registrado) {
        e.algumObjeto = true;
        Consulta q(db_);
        // The rows come in the text order of the step names, not by `numero`.
        q.executar(QStringLiteral(
            "SELECT passo, soma_sha256, modo, aplicado_em FROM korim.versao_esquema ORDER BY passo"));
        FechaConsultaAoSair fecha(q);
        while (q.proximo()) {
            const PassoRegistrado r{q.valor(0).toString(), q.valor(1).toString(), q.valor(2).toString(),
                                    q.valor(3).toDateTime()};
            e.registrados << r;
            // A recorded name the program lacks marks a database ahead of it. Checksums are
            // compared only for rows marked "aplicado": an adopted row holds the checksum of a
            // text that was not run when it was recorded.
            const PassoEsquema* p = passo(r.nome);
            if (!p)
                e.desconhecidos << r.nome;
            else if (r.modo == QStringLiteral("aplicado") && p->soma != r.soma)
                e.alterados << r.nome;
        }
        // Goes through the program's list and not the table, so pending steps keep their running
        // order and gaps are found: with A, B and C known and A and C recorded, B is pending.
        for (const PassoEsquema& p : passos_) {
            const bool feito = std::any_of(e.registrados.cbegin(), e.registrados.cend(),
                                           [&p](const PassoRegistrado& r) { return r.nome == p.nome; });
            if (!feito)
                e.pendentes << p.nome;
        }
        // With a record, the objects themselves are not examined, and encontrados and parciais are
        // not filled.
        return e;
    }
    // A database of before the record: each earlier step is there when everything it creates is.
    const QStringList anteriores = passosAnterioresAoRegistro();
    for (const PassoEsquema& p : passos_) {
        // A step outside the earlier set is pending without a look at its objects.
        if (!anteriores.contains(p.nome)) {
            e.pendentes << p.nome;
            continue;
        }
        // Required and optional objects are counted apart because only a required one already
        // present keeps an incomplete step from being run.
        const ObjetosPasso objetos = objetosDoPasso(p.texto);
        QStringList faltam;
        int exigidosPresentes = 0;
        for (const QString& o : objetos.exigidos) {
            if (existe(relacao, coluna, o))
                ++exigidosPresentes;
            else
                faltam << o;
        }
        int opcionaisPresentes = 0;
        for (const QString& o : objetos.opcionais) {
            if (existe(relacao, coluna, o))
                ++opcionaisPresentes;
            else
                faltam << o;
        }
        // An optional object alone is enough to show that the database is not untouched.
        if (exigidosPresentes + opcionaisPresentes > 0)
            e.algumObjeto = true;
        // Take two required objects and one optional. All three present: found. Only the optional
        // one: pending. One or both required without the rest: partial, with the missing names
        // listed. A step with no objects listed has nothing missing and counts as found.
        if (faltam.isEmpty())
            e.encontrados << p.nome;
        else if (exigidosPresentes == 0)
            e.pendentes << p.nome; // none of what would fail to be created again: it just runs
        else
            e.parciais << QString::fromUtf16(u"%1 (falta %2)").arg(p.nome, faltam.join(QStringLiteral(", ")));
    }
    return e;
}

void EsquemaBanco::criarRegistro() const {
    // IF NOT EXISTS lets this run again before each step without disturbing earlier rows. The
    // CHECK admits just the two modes that aplicar and atualizar write, so a new mode needs a
    // change here and in tables already created.
    executarTexto(db_, QStringLiteral("CREATE SCHEMA IF NOT EXISTS korim;\n"
                                      "CREATE TABLE IF NOT EXISTS korim.versao_esquema (\n"
                                      "  passo           text        PRIMARY KEY,\n"
                                      "  numero          integer     NOT NULL,\n"
                                      "  soma_sha256     text        NOT NULL,\n"
                                      "  modo            text        NOT NULL CHECK (modo IN ('aplicado', "
                                      "'adotado')),\n"
                                      "  versao_programa text        NOT NULL,\n"
                                      "  aplicado_em     timestamptz NOT NULL DEFAULT now()\n"
                                      ");\n"
                                      "GRANT SELECT ON korim.versao_esquema TO PUBLIC;\n"));
}

// Opens no transaction of its own: the caller's must be open so that the row stands or falls with
// the work it records. aplicado_em is left to its default, the start time of that transaction. A
// second row for the same step breaks the primary key.
void EsquemaBanco::registrar(const PassoEsquema& p, const QString& modo) const {
    Consulta q(db_);
    q.preparar(
        QStringLiteral("INSERT INTO korim.versao_esquema (passo, numero, soma_sha256, modo, versao_programa) "
                       "VALUES (:passo, :numero, :soma, :modo, :versao)"));
    q.vincular(QStringLiteral("passo"), p.nome);
    q.vincular(QStringLiteral("numero"), p.numero);
    q.vincular(QStringLiteral("soma"), p.soma);
    q.vincular(QStringLiteral("modo"), modo);
    q.vincular(QStringLiteral("versao"), versaoPrograma_);
    q.executar();
}

void EsquemaBanco::aplicar(const PassoEsquema& p) const {
    try {
        Transacao t(db_);
        // Created inside the step's transaction, so if the first step is rolled back the new table
        // goes with it and the database still counts as having no record.
        criarRegistro();
        executarTexto(db_, p.texto);
        // A step is one transaction: a COMMIT or ROLLBACK of its own would have made it two.
        if (!Dialeto::paraDriver(db_.driverName())->transacaoPendente(db_))
            throw ErroBanco(
                QString::fromUtf16(u"o texto do passo encerra a transação por conta própria "
                                   u"(COMMIT ou ROLLBACK); o que veio antes disso ficou no banco"));
        // Written last, once the text has run and the transaction is known to be still open; a row
        // therefore never precedes its step.
        registrar(p, QStringLiteral("aplicado"));
        t.confirmar();
    } catch (const ErroBanco& e) {
        // Only ErroBanco is caught and given the step's name; other errors pass through as they
        // are. Rethrowing also stops the loop in the caller, so no later step runs on top of a
        // failed one.
        qCritical("korim-admin: passo %s: %s", qUtf8Printable(p.nome), qUtf8Printable(e.mensagem()));
        throw ErroBanco(QString::fromUtf16(u"o passo %1 falhou e foi desfeito; os passos anteriores ficam no "
                                           u"banco: %2")
                            .arg(p.nome, e.mensagem()));
    }
    // Comes after the commit, so the administrator hears only of steps that are really in the
    // database.
    relato_(QString::fromUtf16(u"passo %1 aplicado").arg(p.nome));
}

void EsquemaBanco::instalar() {
    // Taken before estado so that no other korim-admin can change the schema between the reading
    // and the writing, and held until the method returns or throws.
    const Trava trava(db_);
    const EstadoEsquema e = estado();
    // The table alone is enough to refuse, even without rows; the message then says "nenhum".
    if (e.registrado)
        throw ErroRecusa(QString::fromUtf16(u"O banco já tem o esquema (passo %1): use korim-admin esquema "
                                            u"atualizar.")
                             .arg(e.ultimo().isEmpty() ? QStringLiteral("nenhum") : e.ultimo()));
    if (!e.vazio())
        throw ErroRecusa(
            QString::fromUtf16(u"O banco já tem objetos do esquema, de antes do registro de versões: "
                               u"use korim-admin esquema atualizar, que os adota sem perder dados."));
    for (const PassoEsquema& p : passos_)
        aplicar(p);
    relato_(QString::fromUtf16(u"esquema instalado: %1 passos, até %2")
                .arg(passos_.size())
                .arg(passos_.last().nome));
}

// The refusals all come before the first write, which is what lets their messages say that nothing
// was changed.
void EsquemaBanco::atualizar() {
    const Trava trava(db_);
    const EstadoEsquema e = estado();
    if (e.vazio())
        throw ErroRecusa(QString::fromUtf16(u"O banco não tem o esquema: use korim-admin esquema instalar."));
    if (!e.desconhecidos.isEmpty())
        throw ErroRecusa(QString::fromUtf16(u"O banco é mais novo que este programa: tem o passo %1, que o "
                                            u"korim-admin %2 não conhece. Use o korim-admin da versão que "
                                            u"atualizou o banco; nada foi alterado.")
                             .arg(e.desconhecidos.join(QStringLiteral(", ")), versaoPrograma_));
    // A partial step can be neither adopted, since something is missing, nor run, since creating
    // what is already there would fail.
    if (!e.parciais.isEmpty())
        throw ErroRecusa(
            QString::fromUtf16(u"O banco tem só parte do passo %1: confira-o antes de atualizar; "
                               u"nada foi alterado.")
                .arg(e.parciais.join(QStringLiteral("; "))));
    // A changed text is only a warning: the step is already recorded, so it is not among the
    // pending ones.
    for (const QString& nome : e.alterados)
        relato_(QString::fromUtf16(u"aviso: o texto do passo %1 mudou desde que foi aplicado; ele não é "
                                   u"executado de novo")
                    .arg(nome));
    // Adoption has its own transaction: the table and all the adopted rows appear together or not
    // at all. It is committed before any pending step runs, so a later failure does not undo it.
    if (!e.registrado) {
        Transacao t(db_);
        criarRegistro();
        // The pointer can be used without a test because encontrados, like pendentes below, is
        // filled only with names from passos_.
        for (const QString& nome : e.encontrados)
            registrar(*passo(nome), QStringLiteral("adotado"));
        t.confirmar();
        for (const QString& nome : e.encontrados)
            relato_(QString::fromUtf16(u"passo %1 adotado: o banco já o tinha").arg(nome));
    }
    for (const QString& nome : e.pendentes)
        aplicar(*passo(nome));
    // `e` is still the state read at the start, so a false e.registrado means that this run
    // created the record. An older database with three steps found and two pending reports 2
    // applied and 3 adopted; one with nothing pending but no record still reports its adoptions.
    if (e.pendentes.isEmpty() && e.registrado)
        relato_(QString::fromUtf16(u"o banco já está no passo %1, o deste programa: nada a fazer")
                    .arg(passos_.last().nome));
    else
        relato_(QString::fromUtf16(u"esquema atualizado até o passo %1: %2 aplicados, %3 adotados")
                    .arg(passos_.last().nome)
                    .arg(e.pendentes.size())
                    .arg(e.registrado ? 0 : e.encontrados.size()));
}

// Works without the lock, so it can run during another administrator's update and then shows only
// what is committed at that moment.
QStringList EsquemaBanco::versao() const {
    QStringList linhas;
    linhas << QString::fromUtf16(u"programa: korim-admin %1, esquema até o passo %2 (%3 passos)")
                  .arg(versaoPrograma_, passos_.last().nome)
                  .arg(passos_.size());
    const EstadoEsquema e = estado();
    // Without any schema the remaining lines would have nothing to tell, so the listing ends here.
    if (e.vazio()) {
        linhas << QString::fromUtf16(u"banco: sem o esquema (use korim-admin esquema instalar)");
        return linhas;
    }
    if (!e.registrado) {
        linhas << QString::fromUtf16(
                      u"banco: esquema de antes do registro de versões; passos reconhecidos: %1")
                      .arg(e.encontrados.isEmpty() ? QStringLiteral("nenhum")
                                                   : e.encontrados.join(QStringLiteral(", ")));
        if (!e.parciais.isEmpty())
            linhas << QString::fromUtf16(u"só em parte: %1").arg(e.parciais.join(QStringLiteral("; ")));
    } else {
        linhas << QString::fromUtf16(u"banco: passo %1 (%2 passos registrados)")
                      .arg(e.ultimo().isEmpty() ? QStringLiteral("nenhum") : e.ultimo())
                      .arg(e.registrados.size());
    }
    if (!e.desconhecidos.isEmpty())
        linhas << QString::fromUtf16(u"o banco é mais novo que este programa: passos desconhecidos: %1")
                      .arg(e.desconhecidos.join(QStringLiteral(", ")));
    for (const QString& nome : e.alterados)
        linhas << QString::fromUtf16(u"aviso: o texto do passo %1 mudou desde que foi aplicado").arg(nome);
    // A database without the record needs atualizar even when no step is pending, just to create
    // the table. One with unknown steps and nothing pending gets neither this line nor the "up to
    // date" one.
    if (!e.pendentes.isEmpty() || !e.registrado)
        linhas << QString::fromUtf16(u"a aplicar: %1 (use korim-admin esquema atualizar)")
                      .arg(e.pendentes.isEmpty() ? QStringLiteral("nenhum passo, só o registro")
                                                 : e.pendentes.join(QStringLiteral(", ")));
    else if (e.desconhecidos.isEmpty())
        linhas << QString::fromUtf16(u"o banco está atualizado");
    return linhas;
}

} // namespace korim::admin
