// The grammar package's ES modules import files and folders without ".js", as a bundler allows;
// Node asks for the full name, so the two usual endings are tried.
export async function resolve(especificador, contexto, proximo) {
    try {
        return await proximo(especificador, contexto);
    } catch (erro) {
        if (erro.code !== 'ERR_UNSUPPORTED_DIR_IMPORT' && erro.code !== 'ERR_MODULE_NOT_FOUND') throw erro;
        if (!especificador.startsWith('.')) throw erro;
        for (const fim of ['.js', '/index.js']) {
            try {
                return await proximo(especificador + fim, contexto);
            } catch {
                // the next ending
            }
        }
        throw erro;
    }
}
