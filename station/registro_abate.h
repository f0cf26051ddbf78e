#pragma once

#include "station/anomalias.h"

#include <QVariant>
#include <QtGlobal>

namespace korim {

struct TSexo {
    QVariant value; // "M" or "F"
};

struct TIdade {
    QVariant idFaixa;      // ID_IDADE
    QVariant codigoFaixa;  // CODIGO_IDADE as typed
    QVariant meses;        // age in months
    QVariant faixaInicial; // MESES_INICIO
    QVariant faixaFinal;   // MESES_FIM
};

struct TRaca {
    QVariant idRaca;
    QVariant descricao;
};

struct TEspecieGado {
    QVariant idEspecieGado;
    QVariant descricao;
};

struct TTipificacao {
    QVariant idTipificacao;
    QVariant descricao;
};

struct TQualidade {
    QVariant idQualidade;
    QVariant descricao;
};

// What the animal's identification document says.
struct TDia {
    QVariant idDIA;
    TSexo sexo;
    TIdade idade;
    TRaca Raca;
};

// The animal being registered at the station.
struct TRegistroAbate {
    QVariant idRegistroAbate;
    QVariant idOrdemCompraGado;
    QVariant idLoteAbate;
    TDestino destino;
    QVariant numeroLoteAbate;
    QVariant quantidadeCbLote;
    QVariant quantidadeCbAbatidaLote;
    QVariant sequenciaLote;
    QVariant sequenciaAbate;
    QVariant numeroCracha;
    QVariant numeroBrinco;
    QVariant resultadoClassificacao;
    TSexo sexo;
    TIdade idade;
    TRaca raca;
    TEspecieGado especie;
    TDia DIA;
    TGta Gta;
    TAnomalia anomalias;
    QVariant idLinhaAbate;
    QVariant id_recebimento_gado;
    QVariant qtdeMachoRecebimento;
    QVariant qtdeFemeaRecebimento;
    QVariant tagRFID;
    TTipificacao Tipificacao;
    TQualidade Qualidade;
    qint32 ImprimirEtiquetaCouro = 0;
};

// Seeds the reason codes of the fixed anomaly items (done with the parameter load).
void semeiaMotivosFixos(TAnomalia& anomalias);

// Clears what belongs to the animal (between animals): every anomaly flag and the pre-slaughter
// list. What belongs to the lot (validations, classification form, reason codes) stays.
void limpaAnomaliasDoAnimal(TAnomalia& anomalias);

} // namespace korim
