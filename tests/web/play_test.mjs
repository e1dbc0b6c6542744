// The web build in headless Chromium: a seeded bot plays 70 s of game time (the first level and
// the start of the second) and ends with the same summary line as the desktop game for the same
// seed and options; the screen shows a real frame of play; a reload finds the level the run stored.
import assert from "node:assert/strict";
import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, test } from "node:test";

import { openGame, runDesktop, startBrowser, tempDir } from "./harness.mjs";
import { decodePng } from "./png.mjs";

const OPTIONS = { platform: "android", seed: "4", autoplay: "careful", seconds: "70" };
const SUMMARY = /^Autoplay careful \(seed 4\): .*$/;
// 4200 virtual frames at the pace of a software-rendered page (about 10 a second on two busy
// cores), with room to spare.
const RUN_MS = 25 * 60 * 1000;

let web;
before(async () => (web = await startBrowser()));
after(async () => web && (await web.close()));

// Shares of the picture: sky (blue above the rest), grass (green above the rest), the loading
// screen's backdrop, and how many colours it holds.
export function frameFigures({ width, height, rgba }) {
  let sky = 0, grass = 0, backdrop = 0;
  const colours = new Set();
  for (let i = 0; i < width * height; ++i) {
    const r = rgba[4 * i], g = rgba[4 * i + 1], b = rgba[4 * i + 2];
    if (b > r + 40 && b > g) ++sky;
    if (g > r + 30 && g > b + 30) ++grass;
    if (Math.abs(r - 0x1d) < 6 && Math.abs(g - 0x2b) < 6 && Math.abs(b - 0x3a) < 6) ++backdrop;
    colours.add((r >> 2) << 12 | (g >> 2) << 6 | (b >> 2));
  }
  const n = width * height;
  return { sky: sky / n, grass: grass / n, backdrop: backdrop / n, colours: colours.size };
}

test("a seeded bot's run in Chromium is the desktop's run, on real frames, and its level is kept",
  { timeout: RUN_MS + 120000 }, async (t) => {
    const data = tempDir("tollbrook-web-desktop-");
    const desktop = runDesktop(["--headless", ...Object.entries(OPTIONS).flatMap(([k, v]) =>
      ["--" + k, v]), "--data-dir", data, "--log-file", join(data, "log.txt")]);

    const context = await web.browser.newContext();
    const query = "?" + new URLSearchParams(OPTIONS);
    const game = await openGame(context, web.base + query);

    await t.test("the menu comes and play begins on real frames", async (t) => {
      await game.waitFor(/^UnLoading AppPreLoading$/, 60000);
      await game.page.waitForTimeout(8000);
      const png = await game.page.screenshot();
      // Kept for a person to look at.
      const path = join(process.env.TB_WEB_SHOTS || tempDir("tollbrook-web-shot-"), "play.png");
      writeFileSync(path, png);
      t.diagnostic("frame: " + path);
      const shot = decodePng(png);
      assert.equal(shot.width, 540);
      assert.equal(shot.height, 960);
      const f = frameFigures(shot);
      assert.ok(f.backdrop < 0.2, `the loading screen still covers ${f.backdrop}`);
      assert.ok(f.sky > 0.1, `sky covers only ${f.sky}`);
      assert.ok(f.grass > 0.1, `the platform's grass covers only ${f.grass}`);
      assert.ok(f.colours > 300, `only ${f.colours} colours: no lit scene`);
    });

    let summary;
    await t.test("the run ends with the desktop's summary line", async () => {
      summary = await game.waitFor(SUMMARY, RUN_MS);
      await game.waitFor(/^The run ended \(exit code 0\)$/, 30000);
      const { code, out } = await desktop;
      assert.equal(code, 0, out);
      const desktopSummary = readFileSync(join(data, "log.txt"), "utf8").split("\n")
        .find((l) => SUMMARY.test(l));
      assert.ok(desktopSummary, "no summary in the desktop's log");
      assert.equal(summary, desktopSummary);
      assert.deepEqual(game.errors, []);
      assert.equal(game.lines.filter((l) => /shader .* failed|no UI program/.test(l)).length, 0);
    });

    await t.test("a reload starts from the level the run stored", async () => {
      assert.match(summary ?? "", /level 2 reached/, "the run must complete a displayed level");
      const stored = await runDesktop(["prefs", "get", "Level", "--data-dir", data]);
      const level = stored.out.trim();
      assert.match(level, /^[1-9]\d*$/);
      await game.page.close();
      // Game seconds, not frames: a page's first frames take real time of their own, and the
      // start waits a second of game time before the game scene loads.
      const again = await openGame(context, web.base + "?platform=android&seed=4&seconds=8");
      assert.equal(await again.waitFor(/^ NUMBER OF LEVEL = \d+$/, 60000),
        " NUMBER OF LEVEL = " + level);
      await again.waitFor(/^The run ended \(exit code 0\)$/, 60000);
    });
    await context.close();
  });
