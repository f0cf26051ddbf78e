/*
 * Writes label layouts, the station's printer resolution and usage marks straight into the test
 * database, and reads back what was printed to a file port. The statements are assembled as text,
 * with string values going through lit() first. A field-based layout builds on the same insert as
 * a ZPL one: the layout row goes in first, then each record followed by its fields.
 */
#include "tests/labels/apoio_etiquetas.h"

#include "module/dialeto.h"
#include "module/nome_estacao.h"

#include <QFile>

namespace korim::teste {

// The result goes into a statement as it stands, without quotes around it. Null and empty differ:
// a null text becomes NULL, an empty one still goes through literalSql().
QString lit(const QString& texto) {
    return texto.isNull() ? QStringLiteral("NULL") : literalSql(texto);
}

// The marker lets a comparison tell a missing file from an empty one.
QByteArray TesteEtiquetas::ler(const QString& caminho) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<ausente>");
    return f.readAll();
}

void TesteEtiquetas::layoutZpl(int id, const QString& sql, const QString& modelo203, const QString& modelo300,
                               const QString& modelo600, int novoLayout, int ativo) const {
    // %1 stands twice, so layout 3 is also described as 'Layout 3'.
    banco.admin(
        QStringLiteral("INSERT INTO korim_ven.layout_exp (id_layout_exp, descricao, sql, layout_etiqueta, "
                       "layout_etiqueta_300dpi, layout_etiqueta_600dpi, novo_layout, ativo) "
                       "VALUES (%1, 'Layout %1', %2, %3, %4, %5, %6, %7)")
            .arg(id)
            .arg(lit(sql), lit(modelo203), lit(modelo300), lit(modelo600))
            .arg(novoLayout)
            .arg(ativo));
}

void TesteEtiquetas::layoutCampos(int id, const QString& sql, const QList<QList<CampoTeste>>& registros,
                                  int ativo) const {
    // All three ZPL templates stay NULL and novo_layout is 0; the content comes from the records
    // below.
    layoutZpl(id, sql, QString(), QString(), QString(), 0, ativo);
    // Ids derive from the layout's: layout 3 has records 301, 302 and fields 3001, 3002. They stay
    // apart from those of layout 4 up to 100 records and 1000 fields.
    int idCampo = id * 1000;
    for (int r = 0; r < registros.size(); ++r) {
        const int idRegistro = id * 100 + r + 1;
        banco.admin(
            QStringLiteral(
                "INSERT INTO korim_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem) "
                "VALUES (%1, %2, %3)")
                .arg(idRegistro)
                .arg(id)
                .arg(r + 1));
        // The field id runs on across the records, while ordem starts again at 1 in each.
        for (int c = 0; c < registros[r].size(); ++c) {
            const CampoTeste& campo = registros[r][c];
            banco.admin(
                QStringLiteral("INSERT INTO korim_ven.layout_exp_campo (id_layout_exp_campo, "
                               "id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome) "
                               "VALUES (%1, %2, %3, %4, %5, %6, %7, 'campo')")
                    .arg(++idCampo)
                    .arg(idRegistro)
                    .arg(c + 1)
                    .arg(lit(campo.tipo), lit(campo.formato))
                    .arg(campo.tamanho)
                    .arg(lit(campo.conteudo)));
        }
    }
}

// Empties the whole table, not just this station's row, so at most one resolution exists
// afterwards, for company 1.
void TesteEtiquetas::resolucao(const QString& codigo) const {
    banco.admin(QStringLiteral("DELETE FROM korim_pcp.parametro_balanca"));
    if (!codigo.isNull())
        banco.admin(QStringLiteral("INSERT INTO korim_pcp.parametro_balanca (estacao, codigo_empresa, "
                                   "resolucao_impressora_zebra) VALUES (%1, 1, %2)")
                        .arg(lit(NomeEstacao()), lit(codigo)));
}

bool TesteEtiquetas::layoutUsado(int id) const {
    return banco
        .adminValor(QStringLiteral("SELECT data_utilizacao IS NOT NULL FROM korim_ven.layout_exp "
                                   "WHERE id_layout_exp = %1")
                        .arg(id))
        .toBool();
}

// Clears the mark on every layout, so a test can then see which ones the next print uses.
void TesteEtiquetas::limparUso() const {
    banco.admin(QStringLiteral("UPDATE korim_ven.layout_exp SET data_utilizacao = NULL"));
}

} // namespace korim::teste
