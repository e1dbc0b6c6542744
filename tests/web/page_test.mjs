// The page around the game: its options from the address, and every way it can fail ending in
// a message on the page, never a wait.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";

import { openGame, startBrowser } from "./harness.mjs";
import { decodePng } from "./png.mjs";

let web;
before(async () => (web = await startBrowser()));
after(async () => web && (await web.close()));

async function statusOf(page, ms = 30000) {
  await page.waitForSelector("#status.error", { timeout: ms });
  return page.textContent("#status");
}

test("the address's options reach the game", async (t) => {
  const cases = [
    // An option the page does not pass is named in the console and left out.
    { query: "?frames=30&bogus=1", console: /does not pass the option 'bogus'/, ended: 0 },
    // The game's own checks still hold: a seed must be a number.
    { query: "?seed=abc&frames=30", status: /did not start \(exit code [1-9]/ },
    { query: "?frames=0", status: /did not start \(exit code [1-9]/ },
    // A value the game takes: the run stops after the frames asked for.
    { query: "?platform=ios&frames=30", console: /^The run ended \(exit code 0\)$/, ended: 0 },
  ];
  for (const c of cases)
    await t.test(c.query, async () => {
      const context = await web.browser.newContext();
      const game = await openGame(context, web.base + c.query);
      if (c.console) await game.waitFor(c.console, 60000);
      if (c.ended !== undefined) await game.waitFor(/^The run ended \(exit code 0\)$/, 60000);
      if (c.status) assert.match(await statusOf(game.page), c.status);
      assert.deepEqual(game.errors, []);
      await context.close();
    });
});

test("a file that does not arrive is a message on the page", async (t) => {
  for (const file of ["tollbrook.wasm", "tollbrook.data", "files.json"])
    await t.test(file, async () => {
      const context = await web.browser.newContext();
      await context.route("**/" + file + "*", (route) => route.fulfill({ status: 404, body: "" }));
      const game = await openGame(context, web.base + "?frames=30");
      assert.match(await statusOf(game.page), /could not be loaded/);
      assert.ok(await game.page.isVisible("#loading"));
      await context.close();
    });
});

test("a second tab of the same browser leaves the stored progress to the first", async () => {
  const context = await web.browser.newContext();
  const first = await openGame(context, web.base + "?frames=600");
  await first.waitFor(/^Loading Game$/, 60000);
  const second = await openGame(context, web.base + "?frames=30");
  assert.match(await statusOf(second.page), /already open in another tab/);
  assert.equal(second.lines.filter((l) => /^Loading Game$/.test(l)).length, 0);
  await context.close();
});

test("the canvas keeps the phone's shape in any window, at the screen's own resolution",
  async (t) => {
    for (const [w, h, scale] of [[1280, 720, 1], [400, 1000, 2], [540, 960, 1]])
      await t.test(`${w}x${h} at ${scale}x`, async () => {
        const context = await web.browser.newContext({ viewport: { width: w, height: h },
          deviceScaleFactor: scale });
        const game = await openGame(context, web.base + "?frames=600", { keep: true });
        await game.waitFor(/^Renderer: /, 60000);  // the game's window is up
        const box = await game.page.locator("#canvas").boundingBox();
        assert.ok(Math.abs(box.width / box.height - 9 / 16) < 0.01, JSON.stringify(box));
        // It fills the window along the side that limits it.
        assert.ok(Math.abs(box.height - h) < 1.5 || Math.abs(box.width - w) < 1.5,
          JSON.stringify(box));
        const pixels = await game.page.evaluate(() => document.getElementById("canvas").width);
        assert.ok(Math.abs(pixels - box.width * scale) < 2, `${pixels} pixels across ${box.width}`);
        await context.close();
      });
  });

// The share of the main menu's PLAY button (its face colour) in the button's place.
function playButtonShare({ width, rgba }) {
  let face = 0, all = 0;
  for (let y = 690; y < 760; y += 2)
    for (let x = 140; x < 400; x += 2) {
      const o = (y * width + x) * 4;
      ++all;
      if (Math.abs(rgba[o] - 43) < 14 && Math.abs(rgba[o + 1] - 182) < 14 &&
          Math.abs(rgba[o + 2] - 115) < 14) ++face;
    }
  return face / all;
}

test("a tap on PLAY, by touch or with the mouse, starts the game", async (t) => {
  for (const how of ["touch", "mouse"])
    await t.test(how, async () => {
      const context = await web.browser.newContext({ hasTouch: how === "touch" });
      const game = await openGame(context, web.base + "?frames=3000");
      await game.waitFor(/^UnLoading AppPreLoading$/, 60000);
      await game.page.waitForTimeout(1500);  // the menu's fade-in
      const before = playButtonShare(decodePng(await game.page.screenshot()));
      assert.ok(before > 0.6, `no PLAY button on the menu (${before})`);
      if (how === "touch") await game.page.touchscreen.tap(270, 725);
      else await game.page.mouse.click(270, 725);
      await game.page.waitForTimeout(2000);
      const after = playButtonShare(decodePng(await game.page.screenshot()));
      assert.ok(after < 0.1, `the menu stayed (${after})`);
      await context.close();
    });
});
