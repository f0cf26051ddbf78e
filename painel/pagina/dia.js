// The day's report: the snapshot of the date in the address (/dia/YYYY-MM-DD), read once and laid
// out for printing; the figures are the page's own, from the same snapshot.
'use strict';

(function () {
  const el = (id) => document.getElementById(id);
  const TRACO = '—';

  function texto(valor) {
    return valor === null || valor === undefined || valor === '' ? TRACO : String(valor);
  }

  function dataBr(iso) {
    return iso.slice(8, 10) + '/' + iso.slice(5, 7) + '/' + iso.slice(0, 4);
  }

  function numero(v) {
    return typeof v === 'number' && isFinite(v) ? v : 0;
  }

  const data = (location.pathname.match(/^\/dia\/(\d{4}-\d{2}-\d{2})$/) || [])[1];

  function situacao(estado, mensagem) {
    document.body.setAttribute('data-estado', estado);
    el('situacao').textContent = mensagem;
  }

  function mostraLote(l) {
    const no = el('modelo-lote').content.firstElementChild.cloneNode(true);
    const campo = (nome) => no.querySelector('[data-campo="' + nome + '"]');
    no.setAttribute('data-lote-id', String(l.id));
    campo('numero').textContent = l.numero === null ? '(id ' + l.id + ')' : String(l.numero);
    campo('sequencia').textContent = texto(l.sequencia);
    campo('encerrado').hidden = !l.encerrado;
    for (const c of ['cabecas', 'registrados', 'restantes']) campo(c).textContent = String(numero(l[c]));
    const classes = l.classificacao || {};
    for (const c of ['EX', 'NE', 'NR']) campo(c).textContent = String(numero(classes[c]));
    // Most frequent reason first.
    const motivos = (Array.isArray(l.anomalias) ? l.anomalias.slice() : []).sort(
      (a, b) => numero(b.quantidade) - numero(a.quantidade) || String(a.motivo).localeCompare(String(b.motivo)));
    const corpo = campo('motivos');
    for (const a of motivos) {
      const tr = document.createElement('tr');
      const nome = document.createElement('td');
      nome.textContent = a.descricao ? a.descricao : texto(a.motivo);
      const quantidade = document.createElement('td');
      quantidade.className = 'num';
      quantidade.textContent = String(numero(a.quantidade));
      tr.append(nome, quantidade);
      corpo.appendChild(tr);
    }
    campo('tabela-motivos').hidden = motivos.length === 0;
    campo('sem-motivos').hidden = motivos.length > 0;
    return no;
  }

  function mostra(r) {
    const lotes = Array.isArray(r.lotes) ? r.lotes : [];
    const total = { cabecas: 0, registrados: 0, EX: 0, NE: 0, NR: 0 };
    const destino = el('lotes');
    destino.replaceChildren();
    for (const l of lotes) {
      total.cabecas += numero(l.cabecas);
      total.registrados += numero(l.registrados);
      for (const c of ['EX', 'NE', 'NR']) total[c] += numero((l.classificacao || {})[c]);
      destino.appendChild(mostraLote(l));
    }
    el('total-lotes').textContent = String(lotes.length);
    for (const c of ['cabecas', 'registrados', 'EX', 'NE', 'NR'])
      el('total-' + c).textContent = String(total[c]);
    el('sem-lotes').hidden = lotes.length > 0;
    el('gerado-em').textContent = typeof r.geradoEm === 'string'
      ? dataBr(r.geradoEm) + ' ' + r.geradoEm.slice(11, 19) : TRACO;
    situacao('pronto', '');
  }

  async function carrega() {
    if (!data) {
      situacao('erro', 'Data inválida');
      return;
    }
    el('data-relatorio').textContent = dataBr(data);
    document.title = 'Relatório do dia ' + dataBr(data);
    el('baixar-csv').href = '/dia/' + data + '.csv';
    try {
      const resposta = await fetch('/api/retrato?data=' + data, { cache: 'no-store', credentials: 'same-origin' });
      if (resposta.status === 401) {
        location.assign('/entrar');
        return;
      }
      const corpo = await resposta.json().catch(() => null);
      if (!resposta.ok || !corpo) {
        situacao('erro', corpo && corpo.erro ? corpo.erro : 'Servidor sem resposta');
        return;
      }
      mostra(corpo);
    } catch (e) {
      situacao('erro', 'Servidor sem resposta');
    }
  }

  el('imprimir').addEventListener('click', () => window.print());
  carrega();
})();
