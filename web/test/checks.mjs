// What a page test has checked and what failed: each check by its name, with
// what it found where it failed. One test script runs in a process, so its
// checks are this module's.
export const failures = [];
export let checks = 0;

export function check(name, condition, detail = '') {
  ++checks;
  if (!condition) failures.push(`${name}${detail ? '\n' + detail : ''}`);
}
