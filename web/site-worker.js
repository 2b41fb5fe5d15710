// Registers the site's service worker, once the page has loaded (so that its
// fetching the whole site does not share a slow network with the first
// screen), and sees that the worker in charge keeps the whole site: it asks
// the worker, which fetches what its cache lacks before it answers. A worker
// that never answers is one the engine does not run (WebKit can keep such a
// worker in charge, with an empty cache, when the page that installed it was
// left meanwhile): it is registered anew, which installs it afresh.
const ANSWER_WITHIN = 15000;

function whole(worker) {
  return new Promise(resolve => {
    const channel = new MessageChannel();
    const timer = setTimeout(() => resolve(null), ANSWER_WITHIN);
    channel.port1.onmessage = event => {
      clearTimeout(timer);
      resolve(event.data);
    };
    worker.postMessage('whole?', [channel.port2]);
  });
}

export async function keepSite() {
  const workers = navigator.serviceWorker;
  if (!workers) return;
  await workers.register('sw.js');
  const registration = await workers.ready;
  if (await whole(registration.active) !== null) return;
  await registration.unregister();
  await workers.register('sw.js');
}
