// Runs tasks one at a time, in the order they were added, unless held.
export function createTaskQueue() {
  const waiting = [];
  let running = false;
  let holds = 0;

  async function drain() {
    running = true;
    while (waiting.length > 0 && holds === 0) {
      const task = waiting.shift();
      try {
        await task();
      } catch (error) {
        console.error('A queued task failed:', error);
      }
    }
    running = false;
  }

  return {
    // Returns a function that withdraws the task while it is still waiting; once started it runs on.
    add(task) {
      const entry = () => task();
      waiting.push(entry);
      if (!running) drain();
      return () => {
        const index = waiting.indexOf(entry);
        if (index !== -1) waiting.splice(index, 1);
      };
    },
    // Until `work` settles, no waiting task starts; one already running finishes.
    async holdDuring(work) {
      holds += 1;
      try {
        return await work();
      } finally {
        holds -= 1;
        if (holds === 0 && !running) drain();
      }
    },
  };
}
