// The current directory of filelist and eventsim, on the page's side: the
// samples that come with the site, then whatever the visitor adds. It outlives
// a run, so that a restart sees the files added before it. Nothing leaves the
// visitor's machine.

const HOME = '/home/web_user';

function writeFile(fs, name, bytes) {
  const parts = name.split('/');
  let path = HOME;
  for (const part of parts.slice(0, -1)) {
    path += '/' + part;
    if (!fs.analyzePath(path).exists) fs.mkdir(path);
  }
  fs.writeFile(HOME + '/' + name, bytes);
}

// The directory a page's body names in data-files (none without it): ready
// settles once the samples are in; mount(fs) gives a starting run's file system
// the files, and the files added later until the next mount.
export function openDirectory(page) {
  const files = new Map();
  const fileList = document.getElementById('files');
  const filePicker = document.getElementById('file-picker');
  let mounted = null;

  function showFiles() {
    if (!fileList) return;
    fileList.replaceChildren(...[...files.keys()].sort().map(name => {
      const item = document.createElement('li');
      item.textContent = name;
      return item;
    }));
  }

  async function loadSamples() {
    if (!page.dataset.files) return;
    const names = await (await fetch(page.dataset.files)).json();
    const base = new URL(page.dataset.files, location.href);
    await Promise.all(names.map(async name => {
      const response = await fetch(new URL(name, base));
      if (!response.ok) throw new Error(`the sample ${name} could not be loaded`);
      files.set(name, new Uint8Array(await response.arrayBuffer()));
    }));
    showFiles();
  }

  async function addFiles(chosen) {
    for (const file of chosen) {
      const bytes = new Uint8Array(await file.arrayBuffer());
      files.set(file.name, bytes);
      if (mounted) writeFile(mounted, file.name, bytes);
    }
    showFiles();
  }

  filePicker?.addEventListener('change', async () => {
    await addFiles(filePicker.files);
    filePicker.value = '';
    document.getElementById('keyboard')?.focus();
  });
  // A file dropped on a page without a directory would replace the page.
  document.addEventListener('dragover', event => event.preventDefault());
  document.addEventListener('drop', event => {
    event.preventDefault();
    if (fileList) addFiles(event.dataTransfer.files);
  });

  return {
    ready: loadSamples(),
    mount(fs) {
      mounted = fs;
      fs.chdir(HOME);
      for (const [name, bytes] of files) writeFile(fs, name, bytes);
    },
    unmount() { mounted = null; },
  };
}
