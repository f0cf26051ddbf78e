#pragma once

#include <QString>
#include <utility>
#include <vector>

namespace korim {

class Consulta;

// How a dataset column is written into a payload.
enum class TJSONTipoCampo { tpString, tpNumeric, tpInteger, tpBoolean, tpDate, tpDateTime, tpMoney };

// One row of a mapping table: dataset column (matched without regard to letter case), JSON key, type.
class TDeDadosParaJSON {
public:
    TDeDadosParaJSON(QString ANomeColunaDataSet, QString ANomeColunaAPI, TJSONTipoCampo ATipoDoCampoJSON)
        : FNomeColunaDataSet(std::move(ANomeColunaDataSet)), FNomeColunaAPI(std::move(ANomeColunaAPI)),
          FTipoDoCampoJSON(ATipoDoCampoJSON) {}

    const QString& NomeColunaDataSet() const { return FNomeColunaDataSet; }
    void setNomeColunaDataSet(const QString& v) { FNomeColunaDataSet = v; }
    const QString& NomeColunaAPI() const { return FNomeColunaAPI; }
    void setNomeColunaAPI(const QString& v) { FNomeColunaAPI = v; }
    TJSONTipoCampo TipoDoCampoJSON() const { return FTipoDoCampoJSON; }
    void setTipoDoCampoJSON(TJSONTipoCampo v) { FTipoDoCampoJSON = v; }

private:
    QString FNomeColunaDataSet;
    QString FNomeColunaAPI;
    TJSONTipoCampo FTipoDoCampoJSON;
};

// An ordered mapping table: each key (the dataset column as written) owns its row; keys may repeat
// (a single blank stands for "no column", which always yields the type's default). Row order is
// member order.
class TMapaDadosParaJSON {
public:
    TMapaDadosParaJSON(std::initializer_list<TDeDadosParaJSON> linhas);
    void adicionar(const QString& chave, TDeDadosParaJSON linha);
    qsizetype tamanho() const { return static_cast<qsizetype>(linhas_.size()); }
    const QString& chave(qsizetype i) const { return linhas_.at(static_cast<size_t>(i)).first; }
    const TDeDadosParaJSON& linha(qsizetype i) const { return linhas_.at(static_cast<size_t>(i)).second; }

private:
    std::vector<std::pair<QString, TDeDadosParaJSON>> linhas_;
};

// The eight tables, built when the library is loaded and released when it is unloaded.
extern const TMapaDadosParaJSON MapaCorrelacionamentoAbate;
extern const TMapaDadosParaJSON MapaCodigoBarras;
extern const TMapaDadosParaJSON MapaEscalaAbate;
extern const TMapaDadosParaJSON MapaNotasFiscais;
extern const TMapaDadosParaJSON MapaClassificacaoAbate;
extern const TMapaDadosParaJSON MapaAtualizaPesoResgate;
extern const TMapaDadosParaJSON MapaAtualizaPeso;
extern const TMapaDadosParaJSON MapaCancelaPeso;

// The JSON object of the dataset's current row (a query not on a row reads every column as null);
// the cursor does not move. With AIncluiNotasFiscais the invoices array text (which must be a JSON
// array, else the reader's error is raised) becomes the last member, "notas_fiscais". Without a
// dataset the result is empty. A column that cannot be read as its mapped type raises korim::Erro.
QString MontaJSONObjeto(Consulta* ADataSet, const TMapaDadosParaJSON& AMapa,
                        const QString& ANotasFiscais = QString(), bool AIncluiNotasFiscais = false);

// A JSON array of one object per row, from the first row to the end; the cursor is left after the
// last row. "[]" for no rows; empty without a dataset.
QString MontaJSONArray(Consulta* ADataSet, const TMapaDadosParaJSON& AMapa);

} // namespace korim
