// node tools/web/serve.mjs [--dir build/web/site] [--port 8080] [--lan]
// Serves the web build as any static server would: the right MIME types (application/wasm lets the
// browser compile while it downloads), brotli or gzip where the browser takes them, and ETags so
// that a revisit or the service worker's check costs only headers. Listens on 127.0.0.1; --lan
// listens on every interface, for a phone on the same network.
import { createHash } from 'node:crypto';
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { networkInterfaces } from 'node:os';
import { extname, join, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json',
  '.json': 'application/json',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
  '.txt': 'text/plain; charset=utf-8',
  '.data': 'application/octet-stream',
};
const COMPRESSIBLE = new Set(['.html', '.js', '.mjs', '.wasm', '.webmanifest', '.json', '.svg', '.txt', '.data']);

// Files as read and compressed once, until they change on disk.
const cache = new Map();

function load(path) {
  const stat = statSync(path);
  const key = `${stat.size}:${stat.mtimeMs}`;
  const hit = cache.get(path);
  if (hit && hit.key === key) return hit;
  const body = readFileSync(path);
  const entry = {
    key,
    body,
    etag: '"' + createHash('sha1').update(body).digest('base64url') + '"',
    encoded: {},
  };
  if (COMPRESSIBLE.has(extname(path))) {
    entry.encoded.br = brotliCompressSync(body, {
      params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: body.length },
    });
    entry.encoded.gzip = gzipSync(body, { level: 9 });
  }
  cache.set(path, entry);
  return entry;
}

function pick(acceptEncoding, entry, offered) {
  const accepted = new Set();
  for (const part of (acceptEncoding || '').split(',')) {
    const [name, ...params] = part.trim().split(';');
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    if (name && !(q && Number(q.slice(2)) === 0)) accepted.add(name.trim().toLowerCase());
  }
  if (entry.encoded.br && accepted.has('br') && offered.includes('br')) return 'br';
  if (entry.encoded.gzip && accepted.has('gzip') && offered.includes('gzip')) return 'gzip';
  return null;
}

// Compressing at the best ratio takes a second or two for the wasm: done before the first request.
function warm(folder) {
  for (const item of readdirSync(folder, { withFileTypes: true })) {
    const path = join(folder, item.name);
    if (item.isDirectory()) warm(path);
    else if (item.isFile()) load(path);
  }
}

// Starts serving dir; resolves with the server, its address and a count of the bytes it sent.
// `encodings` are the compressions offered, best first (a server without brotli: ['gzip']).
export function startServer({ dir, host = '127.0.0.1', port = 8080, log = false, encodings = ['br', 'gzip'] }) {
  const root = resolve(dir);
  warm(root);
  const sockets = new Set();
  const stats = { requests: 0, closedBytes: 0, paths: [] };
  stats.bytesSent = () => {
    let n = stats.closedBytes;
    for (const s of sockets) n += s.bytesWritten;
    return n;
  };

  const server = createServer((req, res) => {
    stats.requests++;
    stats.paths.push(req.url);
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405, { Allow: 'GET, HEAD' }).end();
      return;
    }
    let path;
    try {
      path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    if (path.endsWith('/')) path += 'index.html';
    const file = resolve(join(root, path));
    if (file !== root && !file.startsWith(root + sep)) {
      res.writeHead(403).end();
      return;
    }
    let entry;
    try {
      entry = load(file);
    } catch {
      res.writeHead(404, { 'Content-Type': 'text/plain; charset=utf-8' }).end('Not found\n');
      if (log) console.log(`404 ${req.url}`);
      return;
    }
    const headers = {
      'Content-Type': TYPES[extname(file)] || 'application/octet-stream',
      // Always asked again, answered with 304 while unchanged: a new build is seen at once.
      'Cache-Control': 'no-cache',
      ETag: entry.etag,
      Vary: 'Accept-Encoding',
      'X-Content-Type-Options': 'nosniff',
    };
    if (req.headers['if-none-match'] === entry.etag) {
      res.writeHead(304, headers).end();
      return;
    }
    const encoding = pick(req.headers['accept-encoding'], entry, encodings);
    const body = encoding ? entry.encoded[encoding] : entry.body;
    if (encoding) headers['Content-Encoding'] = encoding;
    headers['Content-Length'] = body.length;
    res.writeHead(200, headers);
    res.end(req.method === 'HEAD' ? undefined : body);
    if (log) console.log(`200 ${req.url} ${body.length} bytes${encoding ? ' ' + encoding : ''}`);
  });
  server.on('connection', (socket) => {
    sockets.add(socket);
    socket.on('close', () => {
      stats.closedBytes += socket.bytesWritten;
      sockets.delete(socket);
    });
  });

  return new Promise((resolvePromise, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => {
      const address = server.address();
      const shown = host === '0.0.0.0' || host === '::' ? '127.0.0.1' : host;
      resolvePromise({
        server,
        stats,
        url: `http://${shown}:${address.port}/`,
        port: address.port,
        // Ends the server and every connection it holds, as a network cut would.
        close: () => new Promise((done) => {
          for (const s of sockets) s.destroy();
          server.close(() => done());
        }),
      });
    });
  });
}

function lanAddresses() {
  const found = [];
  for (const list of Object.values(networkInterfaces())) {
    for (const a of list || []) {
      if (a.family === 'IPv4' && !a.internal) found.push(a.address);
    }
  }
  return found;
}

async function main() {
  const args = process.argv.slice(2);
  const value = (name, fallback) => {
    const i = args.indexOf(name);
    return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
  };
  const lan = args.includes('--lan');
  const here = fileURLToPath(new URL('.', import.meta.url));
  const dir = value('--dir', join(here, '..', '..', 'build', 'web', 'site'));
  const port = Number(value('--port', '8080'));
  try {
    statSync(join(dir, 'index.html'));
  } catch {
    console.error(`serve: no web build in ${dir}; build it with: cmake --preset web && cmake --build --preset web`);
    process.exit(2);
  }
  const { url, port: bound } = await startServer({ dir, host: lan ? '0.0.0.0' : '127.0.0.1', port, log: true });
  console.log(`Tumbler is served at ${url}`);
  if (lan) {
    for (const a of lanAddresses()) console.log(`  on the local network: http://${a}:${bound}/`);
    console.log('  (plain http on the network: the game plays, but a browser keeps no offline copy of it)');
  }
  console.log('Ctrl+C stops the server.');
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  main().catch((e) => {
    console.error(`serve: ${e.message}`);
    process.exit(1);
  });
}
