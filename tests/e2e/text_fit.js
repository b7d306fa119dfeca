// Body of an asynchronous WebDriver script: picks the language code arguments[0] in the title
// bar's language select, waits for a frame and lists every text and control of the page that is
// not shown whole in the layout the web view made: one that spills out of a box around it,
// or that a box with clipped overflow cuts. Elements matching arguments[1] are cut on purpose (with an
// ellipsis) and are left out. Answers [{language, where, text, problem}].
const [language, ellipsized] = arguments;
const done = arguments[arguments.length - 1];

// Layout rounds to fractions of a pixel; a text's inline box is taller than its line box when the
// line height is below the font's own height, without any glyph being cut.
const SLACK_X = 1;
const SLACK_Y_SHARE = 0.25;

const frame = () => new Promise((resolve) => requestAnimationFrame(() => resolve()));

// What a click just opened may still be moving (a collapse grows over a fifth of a second); the
// endless animations (a pulsing dot, a busy bar) are not waited for.
function settled() {
  const moving = document.getAnimations().filter((animation) => animation.effect?.getComputedTiming().endTime !== Infinity);
  return Promise.all(moving.map((animation) => animation.finished.catch(() => null)));
}

function where(element) {
  const names = [];
  for (let node = element; node; node = node.parentElement) {
    if (node.dataset?.test) names.unshift(node.dataset.test);
  }
  const tag = element.tagName.toLowerCase();
  return names.length ? `${names.join(' > ')} (${tag})` : tag;
}

function shown(element) {
  if (element.getClientRects().length === 0) return false;
  for (let node = element; node; node = node.parentElement) {
    const style = getComputedStyle(node);
    if (style.visibility !== 'visible' || Number(style.opacity) === 0) return false;
    if (node.tagName === 'DIALOG' && !node.open) return false;
  }
  return true;
}

// The part of a box that its content may use without being cut: the padding box of a box that
// clips, the border box of any other.
function edges(element, clips) {
  const box = element.getBoundingClientRect();
  if (!clips) return box;
  const left = box.left + element.clientLeft;
  const top = box.top + element.clientTop;
  return { left, top, right: left + element.clientWidth, bottom: top + element.clientHeight };
}

// Walks from `element` up to the body and names the first box that `rects` do not fit in. From
// a box that scrolls vertically up only the width counts: its content may lie below its fold.
function misfit(rects, element, ownBox = true) {
  let vertical = true;
  for (let node = element; node && node !== document.documentElement; node = node.parentElement) {
    const style = getComputedStyle(node);
    if (style.overflowY === 'auto' || style.overflowY === 'scroll') vertical = false;
    const clips = style.overflowX !== 'visible';
    const box = edges(node, clips);
    for (const rect of rects) {
      const spill = Math.max(box.left - rect.left, rect.right - box.right);
      if (spill > SLACK_X) {
        return `${Math.round(spill)} px wider than ${ownBox && node === element ? 'its box' : where(node)}`;
      }
      const rise = Math.max(box.top - rect.top, rect.bottom - box.bottom);
      if (vertical && rise > rect.height * SLACK_Y_SHARE) {
        return `${Math.round(rise)} px taller than ${ownBox && node === element ? 'its box' : where(node)}`;
      }
    }
  }
  return null;
}

function textRects(node) {
  const text = node.data;
  const start = text.search(/\S/);
  const end = text.length - (text.length - text.trimEnd().length);
  const range = document.createRange();
  range.setStart(node, start);
  range.setEnd(node, end);
  return [...range.getClientRects()].filter((rect) => rect.width > 0 && rect.height > 0);
}

// A select draws its option's text itself, so no range measures it: each option in turn is
// chosen (without an event, so the page does not see it) and laid out in a box that copies the
// room the select leaves between its paddings and its text properties.
function selectMisfit(select) {
  const style = getComputedStyle(select);
  const mirror = document.createElement('div');
  for (const property of ['font', 'lineHeight', 'letterSpacing', 'wordSpacing', 'textTransform', 'whiteSpace', 'overflowWrap', 'wordBreak']) {
    mirror.style[property] = style[property];
  }
  Object.assign(mirror.style, { position: 'fixed', left: '0', top: '0', visibility: 'hidden', overflow: 'hidden' });
  document.body.append(mirror);
  const chosen = select.selectedIndex;
  try {
    for (const [index, option] of [...select.options].entries()) {
      select.selectedIndex = index;
      const box = select.getBoundingClientRect();
      const width = box.width - ['borderLeftWidth', 'paddingLeft', 'paddingRight', 'borderRightWidth']
        .reduce((sum, side) => sum + parseFloat(style[side]), 0);
      const height = box.height - ['borderTopWidth', 'paddingTop', 'paddingBottom', 'borderBottomWidth']
        .reduce((sum, side) => sum + parseFloat(style[side]), 0);
      mirror.style.width = `${width}px`;
      mirror.textContent = option.text;
      const spill = mirror.scrollWidth - mirror.clientWidth;
      if (spill > SLACK_X) return [option.text, `${Math.round(spill)} px wider than its field`];
      const rise = mirror.scrollHeight - height;
      if (rise > parseFloat(style.fontSize) * SLACK_Y_SHARE) {
        return [option.text, `${Math.round(rise)} px taller than its field`];
      }
    }
  } finally {
    select.selectedIndex = chosen;
    mirror.remove();
  }
  const problem = misfit([select.getBoundingClientRect()], select.parentElement, false);
  return problem ? [select.options[chosen]?.text ?? '', problem] : null;
}

function problems(language) {
  const found = [];
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const element = node.parentElement;
    if (!node.data.trim() || element.closest('select, script, style') || element.closest(ellipsized)) continue;
    if (!shown(element)) continue;
    const problem = misfit(textRects(node), element);
    if (problem) found.push({ language, where: where(element), text: node.data.trim(), problem });
  }
  for (const select of document.querySelectorAll('select')) {
    if (!shown(select)) continue;
    const misfitting = selectMisfit(select);
    if (misfitting) found.push({ language, where: where(select), text: misfitting[0], problem: misfitting[1] });
  }
  // A control is shown whole only with its border: a button whose label fits but whose edge is cut
  // does not read as a button.
  for (const control of document.querySelectorAll('button, input, textarea')) {
    if (!shown(control)) continue;
    const problem = misfit([control.getBoundingClientRect()], control.parentElement, false);
    if (problem) found.push({ language, where: where(control), text: control.textContent.trim(), problem });
  }
  return found;
}

(async () => {
  const picker = document.querySelector('[data-test="language"]');
  picker.value = language;
  picker.dispatchEvent(new Event('change'));
  await frame();
  await settled();
  if (localStorage.getItem('locale') !== language) {
    return [{ language, where: 'language', text: language, problem: 'the page did not take the language' }];
  }
  return problems(language);
})().then(done).catch((error) => done([{ language: '', where: 'script', text: '', problem: String(error) }]));
