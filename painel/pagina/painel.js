// The line's live view: polls the server's snapshot of the slaughter date and updates the page in
// place (only what changed), keeping the last figures on screen when the server does not answer.
'use strict';

(function () {
  const ATRASO_MINIMO_MS = 5000; // data older than this (or 3 intervals) is marked stale

  const el = (id) => document.getElementById(id);
  const campoData = el('data');
  const situacao = el('situacao');
  const situacaoMarca = el('situacao-marca');
  const atualizado = el('atualizado');
  const semAlertas = el('sem-alertas');
  const listaAlertas = el('lista-alertas');
  const lotes = el('lotes');
  const semLotes = el('sem-lotes');
  const totalLotes = el('total-lotes');
  const dataLotes = el('data-lotes');
  const ultimos = el('ultimos');
  const semUltimos = el('sem-ultimos');
  const estacoes = el('estacoes');
  const semEstacoes = el('sem-estacoes');
  const servico = el('servico');
  const modeloLote = el('modelo-lote');

  const estado = {
    data: null, // the date chosen; null follows the server's today
    intervaloMs: 1000,
    pedido: 0, // number of the latest request: older answers are dropped
    temporizador: null,
    ultimoSucesso: 0,
    carregado: false, // figures of the current date are on screen
    chaveAlertas: null,
  };

  // --- formatting -------------------------------------------------------------------------------

  const TRACO = '—';

  function texto(valor) {
    return valor === null || valor === undefined || valor === '' ? TRACO : String(valor);
  }

  // "2026-12-15T10:30:58" (server clock, no zone) → "10:30:58"; never through Date, which would
  // apply the browser's zone.
  function hora(iso) {
    return typeof iso === 'string' && iso.length >= 19 ? iso.slice(11, 19) : TRACO;
  }

  function dataBr(iso) {
    return typeof iso === 'string' && iso.length >= 10
      ? iso.slice(8, 10) + '/' + iso.slice(5, 7) + '/' + iso.slice(0, 4)
      : TRACO;
  }

  function duracao(segundos) {
    if (typeof segundos !== 'number' || segundos < 0) return TRACO;
    if (segundos < 60) return segundos + ' s';
    const minutos = Math.floor(segundos / 60);
    if (minutos < 60) return minutos + ' min';
    const horas = Math.floor(minutos / 60);
    return horas + ' h ' + String(minutos % 60).padStart(2, '0') + ' min';
  }

  // --- DOM helpers ------------------------------------------------------------------------------

  function poeTexto(no, valor) {
    if (no.textContent !== valor) no.textContent = valor;
  }

  function poeAtributo(no, nome, valor) {
    const v = valor === null || valor === undefined ? null : String(valor);
    if (v === null) {
      if (no.hasAttribute(nome)) no.removeAttribute(nome);
    } else if (no.getAttribute(nome) !== v) {
      no.setAttribute(nome, v);
    }
  }

  function alternaClasse(no, classe, ligada) {
    if (no.classList.contains(classe) !== ligada) no.classList.toggle(classe, ligada);
  }

  function celula(linha, classe) {
    const td = document.createElement('td');
    if (classe) td.className = classe;
    linha.appendChild(td);
    return td;
  }

  // Keeps `pai`'s children as the items, in order: existing nodes (by key) are updated, missing ones
  // made, the rest removed. `cria(item)` makes a node, `atualiza(no, item)` fills it.
  function reconcilia(pai, itens, chave, atributoChave, cria, atualiza) {
    const existentes = new Map();
    for (const no of Array.from(pai.children)) existentes.set(no.getAttribute(atributoChave), no);
    let anterior = null;
    for (const item of itens) {
      const k = String(chave(item));
      let no = existentes.get(k);
      if (no) {
        existentes.delete(k);
      } else {
        no = cria(item);
        no.setAttribute(atributoChave, k);
      }
      atualiza(no, item);
      const lugar = anterior ? anterior.nextElementSibling : pai.firstElementChild;
      if (lugar !== no) pai.insertBefore(no, lugar);
      anterior = no;
    }
    for (const no of existentes.values()) no.remove();
  }

  // --- sections ---------------------------------------------------------------------------------

  function mostraAlertas(alertas) {
    const lista = Array.isArray(alertas) ? alertas : [];
    const chave = JSON.stringify(lista);
    if (chave === estado.chaveAlertas) return;
    estado.chaveAlertas = chave;
    reconcilia(
      listaAlertas, lista, (a) => a.tipo + '|' + a.texto, 'data-alerta',
      (a) => {
        const li = document.createElement('li');
        li.className = 'alerta alerta-' + a.tipo;
        li.setAttribute('data-tipo', a.tipo);
        li.textContent = a.texto;
        return li;
      },
      () => {});
    semAlertas.hidden = lista.length > 0;
  }

  function mostraLotes(lista) {
    reconcilia(
      lotes, lista, (l) => l.id, 'data-lote-id',
      () => modeloLote.content.firstElementChild.cloneNode(true),
      (no, l) => {
        const campo = (nome) => no.querySelector('[data-campo="' + nome + '"]');
        poeTexto(campo('sequencia'), l.sequencia === null ? TRACO : 'Seq. ' + l.sequencia);
        poeTexto(campo('numero'), 'Lote ' + texto(l.numero));
        poeTexto(campo('cabecas'), texto(l.cabecas));
        poeTexto(campo('registrados'), texto(l.registrados));
        poeTexto(campo('restantes'), texto(l.restantes));
        const classificacao = l.classificacao || {};
        for (const c of ['EX', 'NE', 'NR']) poeTexto(campo(c), texto(classificacao[c] || 0));
        const progresso = campo('progresso');
        poeAtributo(progresso, 'max', Math.max(l.cabecas || 0, 1));
        poeAtributo(progresso, 'value', Math.min(l.registrados || 0, Math.max(l.cabecas || 0, 1)));
        alternaClasse(no, 'encerrado', !!l.encerrado);
        poeAtributo(no, 'data-encerrado', l.encerrado ? 'sim' : 'nao');
        poeAtributo(no, 'data-registrados', l.registrados);
        reconcilia(
          campo('anomalias'), Array.isArray(l.anomalias) ? l.anomalias : [], (a) => a.motivo,
          'data-motivo',
          () => {
            const li = document.createElement('li');
            li.appendChild(document.createElement('span')).className = 'motivo';
            li.appendChild(document.createElement('span')).className = 'quantidade';
            return li;
          },
          (li, a) => {
            poeTexto(li.firstElementChild, a.descricao ? a.descricao : texto(a.motivo));
            poeTexto(li.lastElementChild, texto(a.quantidade));
            poeAtributo(li, 'title', a.motivo);
          });
      });
    semLotes.hidden = lista.length > 0;
    poeTexto(totalLotes, lista.length ? '(' + lista.length + ')' : '');
  }

  function mostraUltimos(lista, destacarNovos) {
    reconcilia(
      ultimos, lista, (r) => r.id, 'data-id',
      () => {
        const tr = document.createElement('tr');
        celula(tr, 'num');
        celula(tr, 'num');
        celula(tr);
        celula(tr);
        celula(tr, 'classe');
        celula(tr, 'quebra');
        celula(tr);
        if (destacarNovos) tr.classList.add('novo');
        return tr;
      },
      (tr, r) => {
        const tds = tr.children;
        poeTexto(tds[0], texto(r.sequencia));
        poeTexto(tds[1], texto(r.lote));
        poeTexto(tds[2], texto(r.brinco));
        poeTexto(tds[3], texto(r.cracha));
        poeTexto(tds[4], texto(r.classificacao));
        tds[4].className = 'classe' + (r.classificacao ? ' classe-' + r.classificacao : '');
        poeTexto(tds[5], texto(r.estacao));
        poeTexto(tds[6], hora(r.hora));
        poeAtributo(tr, 'data-sequencia', r.sequencia);
        poeAtributo(tr, 'data-lote', r.lote);
        poeAtributo(tr, 'data-brinco', r.brinco);
        poeAtributo(tr, 'data-estacao', r.estacao);
      });
    semUltimos.hidden = lista.length > 0;
  }

  function mostraEstacoes(lista, hoje) {
    reconcilia(
      estacoes, lista, (e) => e.nome, 'data-estacao',
      () => {
        const tr = document.createElement('tr');
        celula(tr, 'quebra');
        celula(tr, 'num');
        celula(tr, 'quebra');
        celula(tr).appendChild(document.createElement('span'));
        return tr;
      },
      (tr, e) => {
        const tds = tr.children;
        const parada = hoje && !!e.parada;
        poeTexto(tds[0], texto(e.nome));
        poeTexto(tds[1], texto(e.ultimaHora));
        poeTexto(tds[2], hoje ? hora(e.ultimoRegistro) + ' (há ' + duracao(e.segundosDesdeUltimo) + ')'
                              : hora(e.ultimoRegistro));
        const marca = tds[3].firstElementChild;
        poeTexto(marca, hoje ? (parada ? 'Parada' : 'Ativa') : TRACO);
        marca.className = hoje ? (parada ? 'marca-parada' : 'marca-ativa') : '';
        alternaClasse(tr, 'parada', parada);
        poeAtributo(tr, 'data-parada', parada ? 'sim' : 'nao');
      });
    semEstacoes.hidden = lista.length > 0;
  }

  function mostraServico(f) {
    if (!f) {
      poeTexto(servico, '');
      return;
    }
    const quantidade = f.quantidade || 0;
    poeTexto(servico, quantidade > 0
      ? 'Falhas do serviço nos últimos ' + f.minutos + ' min: ' + quantidade +
          (f.ultima ? ' (última às ' + hora(f.ultima) + ')' : '')
      : 'Nenhuma falha do serviço nos últimos ' + f.minutos + ' min.');
    alternaClasse(servico, 'com-falhas', quantidade > 0);
  }

  function mostra(r) {
    const destacarNovos = estado.carregado;
    if (estado.data === null || document.activeElement !== campoData) {
      if (campoData.value !== r.data) campoData.value = r.data;
    }
    document.body.setAttribute('data-data', r.data);
    // The day's printable report and file, for the date on screen.
    const relatorio = el('relatorio-dia');
    if (relatorio) {
      poeAtributo(relatorio, 'href', '/dia/' + r.data);
      relatorio.hidden = false;
    }
    poeTexto(dataLotes, dataBr(r.data));
    document.body.setAttribute('data-gerado-em', r.geradoEm);
    mostraAlertas(r.alertas);
    mostraLotes(Array.isArray(r.lotes) ? r.lotes : []);
    mostraUltimos(Array.isArray(r.ultimos) ? r.ultimos : [], destacarNovos);
    mostraEstacoes(Array.isArray(r.estacoes) ? r.estacoes : [], !!r.hoje);
    mostraServico(r.falhasServico);
    poeTexto(atualizado, 'Atualizado às ' + hora(r.geradoEm) + (r.hoje ? '' : ' · dados de ' + dataBr(r.data)));
    if (typeof r.intervaloMs === 'number' && r.intervaloMs >= 200) estado.intervaloMs = r.intervaloMs;
    estado.carregado = true;
    estado.ultimoSucesso = Date.now();
    marcaSituacao('ok', 'Ao vivo');
  }

  // --- state mark -------------------------------------------------------------------------------

  function marcaSituacao(tipo, mensagem) {
    situacao.setAttribute('data-estado', tipo);
    poeTexto(situacaoMarca, mensagem);
    alternaClasse(document.body, 'desatualizado',
      tipo === 'desatualizado' || tipo === 'erro' || tipo === 'ocupado');
  }

  function limiteAtrasoMs() {
    return Math.max(ATRASO_MINIMO_MS, 3 * estado.intervaloMs);
  }

  function verificaAtraso() {
    if (estado.carregado && situacao.getAttribute('data-estado') === 'ok' &&
        Date.now() - estado.ultimoSucesso > limiteAtrasoMs()) {
      marcaSituacao('desatualizado', 'Dados desatualizados');
    }
  }

  // --- polling ----------------------------------------------------------------------------------

  function agenda() {
    clearTimeout(estado.temporizador);
    estado.temporizador = setTimeout(atualiza, estado.intervaloMs);
  }

  async function atualiza() {
    clearTimeout(estado.temporizador);
    const pedido = ++estado.pedido;
    const url = '/api/retrato' + (estado.data ? '?data=' + encodeURIComponent(estado.data) : '');
    const controle = new AbortController();
    const limite = setTimeout(() => controle.abort(), limiteAtrasoMs());
    try {
      const resposta = await fetch(url, {
        cache: 'no-store',
        credentials: 'same-origin',
        headers: { Accept: 'application/json' },
        signal: controle.signal,
      });
      if (resposta.status === 401) {
        window.location.assign('/entrar');
        return;
      }
      let corpo = null;
      try {
        corpo = await resposta.json();
      } catch (e) {
        corpo = null;
      }
      if (pedido !== estado.pedido) return;
      if (!resposta.ok && corpo && corpo.causa === 'ocupado') {
        // The database is there but did not answer in time: the figures stay, told apart from a
        // server or database that cannot be reached.
        marcaSituacao('ocupado', corpo.erro);
      } else if (!resposta.ok || !corpo || typeof corpo.data !== 'string') {
        const motivo = corpo && corpo.erro ? corpo.erro : 'Erro ' + resposta.status + ' do servidor';
        marcaSituacao('erro', 'Dados desatualizados: ' + motivo);
      } else {
        mostra(corpo);
      }
    } catch (e) {
      if (pedido === estado.pedido) marcaSituacao('erro', 'Dados desatualizados: servidor sem resposta');
    } finally {
      clearTimeout(limite);
    }
    if (pedido === estado.pedido) agenda();
  }

  // Another date: its figures replace the previous date's at once, nothing mixed.
  function mudaData(nova) {
    estado.data = nova;
    estado.carregado = false;
    estado.chaveAlertas = null;
    for (const lista of [listaAlertas, lotes, ultimos, estacoes]) lista.replaceChildren();
    poeTexto(servico, '');
    poeTexto(atualizado, '');
    poeTexto(dataLotes, '');
    poeTexto(totalLotes, '');
    marcaSituacao('carregando', 'Carregando…');
    atualiza();
  }

  campoData.addEventListener('change', () => {
    if (/^\d{4}-\d{2}-\d{2}$/.test(campoData.value)) mudaData(campoData.value);
  });
  el('hoje').addEventListener('click', () => mudaData(null));
  el('escolha-data').addEventListener('submit', (evento) => evento.preventDefault());
  setInterval(verificaAtraso, 1000);
  atualiza();
})();
