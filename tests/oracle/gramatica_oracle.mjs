// Parses every Oracle text of <textos.json> ([{nome, texto}]) with the PL/SQL grammar installed in
// <pasta>/node_modules. A text that does not parse fails the run unless limites_gramatica.json names
// it under constructs the grammar does not know; then the text must fail as it is and parse once
// those constructs are rewritten (each entry's "troca", outside quoted literals), so the rest of the
// text is still checked. An entry whose text parses as it is, or that names no text, fails too.
import { register } from 'node:module';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

register('./resolucao.mjs', import.meta.url);

const [pasta, arquivoTextos] = process.argv.slice(2);
if (!pasta || !arquivoTextos) {
    console.error('uso: node gramatica_oracle.mjs <pasta com node_modules> <textos.json>');
    process.exit(2);
}
const pacote = join(pasta, 'node_modules', 'dt-sql-parser', 'dist', 'index.js');
const { PLSQL } = await import(pathToFileURL(pacote).href);

const textos = JSON.parse(readFileSync(arquivoTextos, 'utf8'));
const limites = JSON.parse(readFileSync(new URL('./limites_gramatica.json', import.meta.url), 'utf8'));
const limitesDe = new Map();
for (const limite of limites)
    for (const nome of limite.textos) limitesDe.set(nome, [...(limitesDe.get(nome) ?? []), limite]);

// The grammar lists every token it would have taken; the first few say enough.
function resumo(mensagem) {
    return mensagem.length > 240 ? `${mensagem.slice(0, 240)}...` : mensagem;
}

function descreve(erros) {
    return erros.map((e) => `  linha ${e.startLine}, coluna ${e.startColumn}: ${resumo(e.message)}`).join('\n');
}

// The rewrite touches the statement, never its quoted literals.
function reescrito(texto, troca) {
    const padrao = new RegExp(troca.de, 'g');
    return texto
        .split(/('(?:[^']|'')*')/)
        .map((parte, i) => (i % 2 === 1 ? parte : parte.replace(padrao, troca.para)))
        .join('');
}

const gramatica = new PLSQL();
const falhas = [];
const vistos = new Set();
let aprovados = 0;
for (const { nome, texto } of textos) {
    vistos.add(nome);
    const erros = gramatica.validate(texto);
    const seus = limitesDe.get(nome);
    if (!seus) {
        if (erros.length === 0) aprovados++;
        else falhas.push(`${nome}: não é Oracle válido para a gramática\n${descreve(erros)}\n--- texto ---\n${texto}\n---`);
        continue;
    }
    const construcoes = seus.map((l) => l.construcao).join('; ');
    if (erros.length === 0) {
        falhas.push(`${nome}: listado em "${construcoes}", mas a gramática já o aceita`);
        continue;
    }
    const outro = seus.reduce((t, l) => reescrito(t, l.troca), texto);
    const restantes = gramatica.validate(outro);
    if (restantes.length === 0) {
        aprovados++;
        console.log(`limite conhecido: ${nome} (${construcoes})`);
    } else {
        falhas.push(
            `${nome}: não é Oracle válido para a gramática além de "${construcoes}"\n` +
                `${descreve(restantes)}\n--- texto reescrito ---\n${outro}\n---`,
        );
    }
}
for (const nome of limitesDe.keys())
    if (!vistos.has(nome)) falhas.push(`${nome}: está na lista de limites, mas nenhum texto tem esse nome`);

for (const f of falhas) console.error(f);
console.log(`oracle: ${aprovados} passed, ${falhas.length} failed`);
process.exit(falhas.length === 0 && textos.length > 0 ? 0 : 1);
