// Serves the web build on loopback: node tools/web/serve.mjs --root DIR [--port N]
// Port 0 takes a free one. The address goes to stdout as "Tollbrook web: http://127.0.0.1:N/".
// Files go out compressed as the browser accepts (Brotli, else gzip), each compressed once per
// version of the file, the page's own files before the server answers its first request; ETags
// answer repeat visits with 304.
import { createServer } from "node:http";
import { createHash } from "node:crypto";
import { readdir, readFile, stat } from "node:fs/promises";
import { extname, join, resolve, sep } from "node:path";
import { brotliCompressSync, gzipSync, constants as z } from "node:zlib";

const TYPES = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8", ".css": "text/css; charset=utf-8",
  ".json": "application/json", ".wasm": "application/wasm", ".data": "application/octet-stream",
  ".png": "image/png", ".ico": "image/x-icon",
};

export function parseArgs(argv) {
  const opts = { root: "build/web/site", port: 8080, host: "127.0.0.1" };
  for (let i = 0; i < argv.length; ++i) {
    const a = argv[i];
    if (a === "--root") opts.root = argv[++i];
    else if (a === "--port") opts.port = Number(argv[++i]);
    else throw new Error("unknown argument " + a + " (--root DIR, --port N)");
  }
  if (!Number.isInteger(opts.port) || opts.port < 0 || opts.port > 65535)
    throw new Error("--port must be 0 to 65535");
  return opts;
}

export function startServer({ root, port, host = "127.0.0.1" }) {
  const base = resolve(root);
  const cache = new Map();  // path -> { key, etag, raw, br, gz }

  function compress(entry, encoding) {
    if (encoding === "br")
      return (entry.br ??= brotliCompressSync(entry.raw, {
        params: { [z.BROTLI_PARAM_QUALITY]: 9, [z.BROTLI_PARAM_SIZE_HINT]: entry.raw.length },
      }));
    return (entry.gz ??= gzipSync(entry.raw, { level: 9 }));
  }

  async function load(path) {
    const info = await stat(path);
    if (!info.isFile()) return null;
    const key = info.size + ":" + info.mtimeMs;
    let entry = cache.get(path);
    if (!entry || entry.key !== key) {
      const raw = await readFile(path);
      entry = { key, raw, etag: '"' + createHash("sha1").update(raw).digest("hex").slice(0, 20) + '"' };
      cache.set(path, entry);
    }
    return entry;
  }

  const server = createServer(async (req, res) => {
    try {
      if (req.method !== "GET" && req.method !== "HEAD") {
        res.writeHead(405, { Allow: "GET, HEAD" }).end();
        return;
      }
      let name = decodeURIComponent(new URL(req.url, "http://x").pathname);
      if (name.endsWith("/")) name += "index.html";
      const path = resolve(join(base, name));
      if (path !== base && !path.startsWith(base + sep)) {
        res.writeHead(403).end();
        return;
      }
      const entry = await load(path).catch(() => null);
      if (!entry) {
        res.writeHead(404, { "Content-Type": "text/plain" }).end("not found\n");
        return;
      }
      const headers = {
        "Content-Type": TYPES[extname(path)] || "application/octet-stream",
        "Cache-Control": "no-cache", ETag: entry.etag, Vary: "Accept-Encoding",
        "X-Content-Type-Options": "nosniff",
      };
      if (req.headers["if-none-match"] === entry.etag) {
        res.writeHead(304, headers).end();
        return;
      }
      const accept = String(req.headers["accept-encoding"] || "");
      let body = entry.raw;
      const encoding = entry.raw.length <= 1024 ? null
        : /\bbr\b/.test(accept) ? "br" : /\bgzip\b/.test(accept) ? "gzip" : null;
      if (encoding) {
        body = compress(entry, encoding);
        headers["Content-Encoding"] = encoding;
      }
      headers["Content-Length"] = body.length;
      res.writeHead(200, headers);
      res.end(req.method === "HEAD" ? undefined : body);
    } catch (e) {
      if (!res.headersSent) res.writeHead(500, { "Content-Type": "text/plain" });
      res.end("server error\n");
    }
  });
  // The big files of the page, ready before anyone asks (as a browser would, Brotli).
  const warm = (async () => {
    for (const name of await readdir(base).catch(() => []))
      if (/\.(wasm|data|js)$/.test(name)) {
        const entry = await load(join(base, name)).catch(() => null);
        if (entry && entry.raw.length > 1024) compress(entry, "br");
      }
  })();
  return warm.then(() => new Promise((ok, bad) => {
    server.once("error", bad);
    server.listen(port, host, () => ok(server));
  }));
}

if (import.meta.url === `file://${process.argv[1]}`) {
  let opts;
  try {
    opts = parseArgs(process.argv.slice(2));
  } catch (e) {
    console.error("serve: " + e.message);
    process.exit(2);
  }
  startServer(opts).then((server) => {
    console.log(`Tollbrook web: http://${opts.host}:${server.address().port}/`);
  }, (e) => {
    console.error("serve: cannot listen on " + opts.host + ":" + opts.port + ": " + e.message);
    process.exit(1);
  });
}
