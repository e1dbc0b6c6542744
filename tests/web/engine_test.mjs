// The engine's web backends alone in Chromium (the probe page, tests/web/probe): HTTP through
// the browser's fetch keeps the desktop client's limits and answers, and the browser's video
// decoder either delivers frames or fails, never leaving a video waiting.
import assert from "node:assert/strict";
import { createServer } from "node:http";
import { existsSync } from "node:fs";
import { join } from "node:path";
import { after, before, test } from "node:test";

import { startServer } from "../../tools/web/serve.mjs";
import { SITE, startBrowser } from "./harness.mjs";

const PROBE = process.env.TB_WEB_PROBE || (SITE && join(SITE, "..", "probe"));
let web, probe, endpoints;
const held = new Set();  // answers kept open on purpose, ended after the tests

// The endpoints another host would serve: cross-origin to the page, so they allow it.
function routes(req, res) {
  // A typed answer: without one the browser holds the first bytes back to sniff the type.
  const head = { "Access-Control-Allow-Origin": "*", "Content-Type": "application/json",
    "X-Content-Type-Options": "nosniff" };
  const send = (status, body, headers = {}) => {
    res.writeHead(status, { ...head, ...headers });
    res.end(body);
  };
  const path = new URL(req.url, "http://x").pathname;
  if (path === "/text") return send(200, Buffer.from("\xEF\xBB\xBFhello", "latin1"));
  if (path === "/missing") return send(404, "nope");
  if (path === "/big") return send(200, "x".repeat(5000), { "Content-Length": 5000 });
  if (path === "/bytes") return send(200, Buffer.from([...Array(256).keys()]));
  if (path === "/big-unsized") {
    res.writeHead(200, head);
    for (let i = 0; i < 50; ++i) res.write("y".repeat(100));
    return res.end();
  }
  held.add(res);
  res.on("close", () => held.delete(res));
  if (path === "/silent") return;  // no answer at all
  res.writeHead(200, head);
  if (path === "/stall") return res.write("0123456789");  // then nothing
  if (path === "/drip") {
    const timer = setInterval(() => res.write("-".repeat(40)), 250);
    res.on("close", () => clearInterval(timer));
    return;
  }
  send(404, "");
}

before(async () => {
  if (!PROBE || !existsSync(join(PROBE, "web_probe.wasm")))
    throw new Error("no probe page beside the web build's site (scripts/web --build-only)");
  web = await startBrowser();
  probe = await startServer({ root: PROBE, port: 0 });
  endpoints = createServer(routes);
  await new Promise((done) => endpoints.listen(0, "127.0.0.1", done));
});
after(async () => {
  for (const res of held) res.destroy();
  if (endpoints) await new Promise((done) => endpoints.close(done));
  if (probe) await new Promise((done) => probe.close(done));
  if (web) await web.close();
});

// Runs the probe page and answers its reports by name.
async function runProbe(run, arg, ms = 60000) {
  const context = await web.browser.newContext();
  const page = await context.newPage();
  const reports = {}, errors = [];
  let finished;
  const done = new Promise((ok) => (finished = ok));
  page.on("pageerror", (e) => errors.push(String(e) + (process.env.TB_DEBUG ? e.stack : "")));
  page.on("console", (m) => {
    const text = m.text();
    if (process.env.TB_DEBUG) console.log(text);
    const match = /^probe: (\S+) (.*)$/.exec(text);
    if (match) reports[match[1]] = JSON.parse(match[2]);
    if (text === "probe: done") finished();
  });
  const base = `http://127.0.0.1:${probe.address().port}/`;
  await page.goto(base + "?" + new URLSearchParams({ run, arg }));
  const timer = setTimeout(() => finished("timeout"), ms);
  const how = await done;
  clearTimeout(timer);
  await context.close();
  assert.notEqual(how, "timeout", `the probe did not finish: ${JSON.stringify(reports)}`);
  assert.deepEqual(errors, []);
  return reports;
}

test("HTTP through the browser's fetch keeps the client's answers and limits", async (t) => {
  const started = Date.now();
  const r = await runProbe("http", `http://127.0.0.1:${endpoints.address().port}/`);
  const cases = [
    ["text", { status: 200, error: "", body: "hello" }],  // the byte-order mark is dropped
    ["missing", { status: 404, error: /^HTTP 404/, body: "nope" }],
    // As libcurl reports them: the status of an answer that began, the limit that ended it.
    ["big", { status: 200, error: /larger than 1000 bytes/, body: "" }],
    ["big-unsized", { status: 200, error: /larger than 1000 bytes/, body: "" }],
    ["stall", { status: 200, error: /^No data for 1 s/, body: "" }],
    ["silent", { status: 0, error: /timed out after 700 ms/, body: "" }],
    ["drip", { status: 200, error: /timed out after 4 s/i, body: "" }],
    ["scheme", { status: 0, error: /^Unsupported URL/, body: "" }],
  ];
  for (const [name, want] of cases)
    await t.test(name, () => {
      const got = r[name];
      assert.ok(got, `no answer for ${name}`);
      assert.equal(got.status, want.status);
      if (want.error instanceof RegExp) assert.match(got.error, want.error);
      else assert.equal(got.error, want.error);
      assert.equal(got.body, want.body);
    });
  await t.test("bytes arrive whole", () =>
    assert.deepEqual(r.bytes, { status: 200, error: "", size: 256, sum: 32640 }));
  await t.test("a cancelled request never completes", () => assert.equal(r.cancelled, undefined));
  // Every limit ended its request: nothing waited for the test's own timeout.
  assert.ok(Date.now() - started < 30000);
});

test("the browser's video decoder delivers frames or fails, never a wait", async (t) => {
  await t.test("the shipped promo clip plays", async () => {
    const { video } = await runProbe("video", "/clip.mp4");
    assert.equal(video.state, "ready", JSON.stringify(video));
    assert.ok(video.frames >= 8, JSON.stringify(video));
    assert.ok(video.width > 0 && video.width <= 1280 && video.height > 0, JSON.stringify(video));
    assert.ok(video.rising, "frame times must grow");
    assert.ok(video.lit > 0, "the frames hold a picture");
    assert.ok(video.audio > 0, "the sound track was decoded");
  });
  for (const [file, why] of [["/broken.mp4", /cannot decode/], ["/nowhere.mp4", /cannot read/]])
    await t.test(file, async () => {
      const { video } = await runProbe("video", file);
      assert.equal(video.state, "failed", JSON.stringify(video));
      assert.match(video.error, why);
      assert.ok(video.ms < 10000, `failed only after ${video.ms} ms`);
    });
});
