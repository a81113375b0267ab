window.quillfoldCheck = null;
